// The records the connection engine hands to its user interface, each with a readable dump
// (ToString), an XML element (ToXml, FromXml) and a serial form (Serialize, DeSerialize):
//
//   COpenBrowser open(u"http://portal/login", u"00-11-22-33-44-C5", true, false);
//   CZavoString serial;
//   if (open.Serialize(serial)) send(serial);   // "00019http://portal/login..."
//   COpenBrowser received;
//   if (received.DeSerialize(serial) && received.IsExistUrl()) show(received.GetUrl());
//
// Every field is optional; ZAVO_SIGNAL_RECORD (signalxml/signal_record.h) says what each record
// offers. A record is used by one thread at a time.
#pragma once

#include <oslayer/zavo_string.h>
#include <signalxml/callback_enums.h>
#include <signalxml/signal_record.h>
#include <signalxml/signalxml_export.h>

#include <cstdint>

namespace zavo::enginecallbacks {

// Declarations read as tables: keep their layout.
// clang-format off
class SIGNALXML_EXPORT CStatus {
  ZAVO_SIGNAL_RECORD(CStatus, "Status",
                     (int32_t, Status, m_status, "status"))
};

class SIGNALXML_EXPORT CVersionUpdate {
  ZAVO_SIGNAL_RECORD(CVersionUpdate, "VersionUpdate",
                     (EVERSION_UPDATE, VersionUpdate, m_version_update, "version_update"))
};

class SIGNALXML_EXPORT COpenBrowser {
  ZAVO_SIGNAL_RECORD(COpenBrowser, "OpenBrowser",
                     (CZavoString, Url, m_url, "url"),
                     (CZavoString, Bssid, m_bssid, "bssid"),
                     (bool, Captive, m_captive, "captive"),
                     (bool, Force, m_force, "force"))
};

class SIGNALXML_EXPORT CAutoLoginCred {
  ZAVO_SIGNAL_RECORD(CAutoLoginCred, "AutoLoginCred",
                     (EAUTO_LOGIN_CREDENTIALS, Cred, m_cred, "cred"),
                     (CZavoString, Bssid, m_bssid, "bssid"))
};

class SIGNALXML_EXPORT CDisclaimer {
  ZAVO_SIGNAL_RECORD(CDisclaimer, "Disclaimer",
                     (CZavoString, Ssid, m_ssid, "ssid"),
                     (CZavoString, Bssid, m_bssid, "bssid"))
};

class SIGNALXML_EXPORT CPremiumSpot {
  ZAVO_SIGNAL_RECORD(CPremiumSpot, "PremiumSpot",
                     (EPREMIUM_SPOT, PremiumSpot, m_premium_spot, "premium_spot"),
                     (CZavoString, Ssid, m_ssid, "ssid"))
};

class SIGNALXML_EXPORT CConnectionMode {
  ZAVO_SIGNAL_RECORD(CConnectionMode, "ConnectionMode",
                     (ECONNECTION_MODE, ConnectionMode, m_connection_mode, "connection_mode"))
};
// clang-format on

}  // namespace zavo::enginecallbacks
