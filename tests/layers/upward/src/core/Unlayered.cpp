#include "../scratch/Notes.h"
#include "../../outside.h"
