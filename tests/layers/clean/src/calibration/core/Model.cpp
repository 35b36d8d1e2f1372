// The folder's own name first resolves against the including file's folder.
#include "Model.h"
#include "../../measure/core/Spline.h"
#include "calibration/core/../../core/Layout.h"
