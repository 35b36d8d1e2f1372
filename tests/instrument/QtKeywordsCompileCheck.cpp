// The GUI includes these headers after Qt's, whose keyword macros (emit, signals, slots) turn
// such words into nothing: this file only has to compile.
#include <QObject>

#include "instrument/InstrumentLink.h"
#include "instrument/InstrumentModel.h"
#include "instrument/PortMatch.h"
#include "instrument/PortScan.h"
#include "instrument/Protocol.h"
#include "platform/PosixSerialPort.h"
#include "platform/QtPortLister.h"
#include "platform/SystemSerialPort.h"
