// The message catalogue: every message class of the protocol's wire namespaces ("zavo.cl",
// "services", "CommEngine"), declared in the headers below and listed once in
// ZAVO_HES_CATALOGUE, which the catalogue's tests and tools/hesdump walk. A class added to a
// header goes into the list too: msgcodec_catalogue_test compares the list with the headers.
// The typed values of "VantorTypes" are members of messages, not messages.
#pragma once

#include <msgcodec/CommEngine/profile.h>
#include <msgcodec/CommEngine/report.h>
#include <msgcodec/CommEngine/session.h>
#include <msgcodec/VantorTypes/types.h>
#include <msgcodec/VantorTypes/value_class.h>
#include <msgcodec/services/envelope.h>
#include <msgcodec/services/report.h>
#include <msgcodec/services/session.h>
#include <msgcodec/zavo/cl/behavior.h>
#include <msgcodec/zavo/cl/connect.h>
#include <msgcodec/zavo/cl/envelope.h>
#include <msgcodec/zavo/cl/registration.h>
#include <msgcodec/zavo/cl/topology.h>

// Calls X(class) for every message class, in the order of its header's tables.
#define ZAVO_HES_CATALOGUE(X)                  \
  X(zavo::cl::Header)                          \
  X(zavo::cl::Request)                         \
  X(zavo::cl::Response)                        \
  X(zavo::cl::ReqTopology)                     \
  X(zavo::cl::GeneralReq)                      \
  X(zavo::cl::CommCacheReq)                    \
  X(zavo::cl::ReqPartition)                    \
  X(zavo::cl::ApReq)                           \
  X(zavo::cl::ScanReqInfo)                     \
  X(zavo::cl::ConnectivityReq)                 \
  X(zavo::cl::CaptiveReq)                      \
  X(zavo::cl::WispInfoReq)                     \
  X(zavo::cl::LocationReq)                     \
  X(zavo::cl::PublicInfoReq)                   \
  X(zavo::cl::AddressReq)                      \
  X(zavo::cl::GeneralInfoReq)                  \
  X(zavo::cl::ConnDetailsReq)                  \
  X(zavo::cl::ResTopology)                     \
  X(zavo::cl::CommCacheRes)                    \
  X(zavo::cl::ResPartition)                    \
  X(zavo::cl::ApRes)                           \
  X(zavo::cl::ScanResInfo)                     \
  X(zavo::cl::ConnectivityRes)                 \
  X(zavo::cl::ApCaptiveRes)                    \
  X(zavo::cl::WispInfoRes)                     \
  X(zavo::cl::LocationRes)                     \
  X(zavo::cl::PublicInfoRes)                   \
  X(zavo::cl::AddressRes)                      \
  X(zavo::cl::GeneralInfoRes)                  \
  X(zavo::cl::ReqConnect)                      \
  X(zavo::cl::OsInfo)                          \
  X(zavo::cl::OneTouchBtnData)                 \
  X(zavo::cl::ResConnectV2)                    \
  X(zavo::cl::PcNetwork)                       \
  X(zavo::cl::MobileNetwork)                   \
  X(zavo::cl::VerSite)                         \
  X(zavo::cl::Log)                             \
  X(zavo::cl::Update)                          \
  X(zavo::cl::ReqRegister)                     \
  X(zavo::cl::Cmpgn)                           \
  X(zavo::cl::ResRegister)                     \
  X(zavo::cl::ReqBehavior)                     \
  X(zavo::cl::MeasureReq)                      \
  X(zavo::cl::EventReq)                        \
  X(zavo::cl::ResBehavior)                     \
  X(services::ServiceHeader)                   \
  X(services::ServiceRequest)                  \
  X(services::ServiceResponse)                 \
  X(services::RegistrationServiceRequest)      \
  X(services::RegistrationServiceResponse)     \
  X(services::LoginServiceRequest)             \
  X(services::LoginServiceResponse)            \
  X(services::ConnectServiceRequest)           \
  X(services::ConnectServiceResponse)          \
  X(services::ReportUpdateServiceRequest)      \
  X(services::ReportUpdateServiceResponse)     \
  X(services::TopologyServiceRequest)          \
  X(services::TopologyServiceResponse)         \
  X(CommEngine::CCMP_IE_ClientRegistrationReq) \
  X(CommEngine::CCMP_IE_ClientRegistrationRsp) \
  X(CommEngine::CCMP_IE_GorvelParameters)      \
  X(CommEngine::CCMP_IE_ConnectReqV3)          \
  X(CommEngine::CCMP_IE_ConnectRsp)            \
  X(CommEngine::CCMP_IE_LoggerProfileRspV3)    \
  X(CommEngine::CCMP_IE_LoginReq)              \
  X(CommEngine::CCMP_IE_LoginRsp)              \
  X(CommEngine::CCMP_IE_MeasurmentParamV3)     \
  X(CommEngine::CCMP_IE_NetworkProfile)        \
  X(CommEngine::CCMP_IE_ServerInfo)            \
  X(CommEngine::CCMP_IE_StatisticFiles)        \
  X(CommEngine::CCMP_IE_StatisticInfo)         \
  X(CommEngine::CCMP_IE_VersionUpdate)         \
  X(CommEngine::CCMP_IE_ConnectionReport)      \
  X(CommEngine::CCMP_IE_TopologyReqV3)         \
  X(CommEngine::CCMP_IE_TopologyRspV3)
