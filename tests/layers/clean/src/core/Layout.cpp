// Its own folder, quoted and angled, and headers that are not in the tree.
#include "Layout.h"

#include <core/Layout.h>
#include <vector>

#include "qcustomplot.h"
