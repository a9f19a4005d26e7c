// SignalXml: the records the connection engine hands to its user interface, in text, XML and
// serial form.
#pragma once

#include <signalxml/callback_enums.h>
#include <signalxml/callback_records.h>
#include <signalxml/signal_record.h>
