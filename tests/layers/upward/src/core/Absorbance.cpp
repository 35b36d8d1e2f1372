#include <plot/Figure.h>
#include <vector>

#include "QString"
