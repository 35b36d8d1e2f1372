#include "Layout.h"

#include "../ui/MainWindow.h"
