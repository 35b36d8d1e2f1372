#include "../../core/Layout.h"
#include "measure/core/../Spectrum.h"
