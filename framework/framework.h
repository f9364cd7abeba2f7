// The framework as a whole, for the program's own code: application, windows, dialogs, the
// data exchange, message maps and message boxes.
#pragma once

#include "ccombobox.h"
#include "cdialog.h"
#include "cstring.h"
#include "cwinapp.h"
#include "cwnd.h"
#include "data_exchange.h"
#include "exceptions.h"
#include "framework_ids.h"
#include "message_box.h"
