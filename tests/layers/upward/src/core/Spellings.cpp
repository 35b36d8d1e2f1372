// Spellings of an include that a reader of plain "folder/..." names would miss.
#include "core/../ui/MainWindow.h"
#include "./../plot/Figure.h"
# /* spaced */ include "../ui/MainWindow.h"
#include \
  "../measure/Spectrum.h"
%:include <ui/MainWindow.h>
#define OCRELIS_HIDDEN "../ui/MainWindow.h"
#include OCRELIS_HIDDEN
