// A screen reaches another screen of its layer.
#include "LawScreen.h"
#include "../measure/Spectrum.h"
