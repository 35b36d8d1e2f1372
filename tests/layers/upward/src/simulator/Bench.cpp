#include <plot/Figure.h>
