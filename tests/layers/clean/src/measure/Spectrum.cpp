// "core/Spline.h" is measure/core/Spline.h here, found beside the including file first.
#include "Spectrum.h"
#include "core/Spline.h"

#include <plot/Figure.h>
#include <ui/MainWindow.h>
