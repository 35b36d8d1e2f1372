// Down a layer and across to a folder of the same layer.
#include "Firmware.h"
#include "../core/Layout.h"
#include "instrument/Protocol.h"
