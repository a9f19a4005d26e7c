// MsgCodecReadResponse into every class of the catalogue; the input's first byte chooses the
// class, the rest is the reply. A reply that reads must write, read and write again to the same
// bytes; nothing may read outside the input, leak, or allocate beyond what it carries.
#include <msgcodec/msgcodec.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "support/fuzz_files.h"
#include "support/fuzz_input.h"

namespace {

template <class... Message>
struct ClassList {
  static constexpr size_t kCount = sizeof...(Message);
  static std::unique_ptr<CZavoHesClass> Create(size_t index) {
    std::unique_ptr<CZavoHesClass> out;
    size_t at = 0;
    ((at++ == index ? (out = std::make_unique<Message>(), 0) : 0), ...);
    return out;
  }
};

// Every class of zavo.cl, services and CommEngine (msgcodec/tests/catalogue_test.cc counts the
// same 75).
using Catalogue = ClassList<
    zavo::cl::Header, zavo::cl::Request, zavo::cl::Response, zavo::cl::ReqTopology,
    zavo::cl::GeneralReq, zavo::cl::CommCacheReq, zavo::cl::ReqPartition, zavo::cl::ApReq,
    zavo::cl::ScanReqInfo, zavo::cl::ConnectivityReq, zavo::cl::CaptiveReq, zavo::cl::WispInfoReq,
    zavo::cl::LocationReq, zavo::cl::PublicInfoReq, zavo::cl::AddressReq, zavo::cl::GeneralInfoReq,
    zavo::cl::ConnDetailsReq, zavo::cl::ResTopology, zavo::cl::CommCacheRes, zavo::cl::ResPartition,
    zavo::cl::ApRes, zavo::cl::ScanResInfo, zavo::cl::ConnectivityRes, zavo::cl::ApCaptiveRes,
    zavo::cl::WispInfoRes, zavo::cl::LocationRes, zavo::cl::PublicInfoRes, zavo::cl::AddressRes,
    zavo::cl::GeneralInfoRes, zavo::cl::ReqConnect, zavo::cl::OsInfo, zavo::cl::OneTouchBtnData,
    zavo::cl::ResConnectV2, zavo::cl::PcNetwork, zavo::cl::MobileNetwork, zavo::cl::VerSite,
    zavo::cl::Log, zavo::cl::Update, zavo::cl::ReqRegister, zavo::cl::Cmpgn, zavo::cl::ResRegister,
    zavo::cl::ReqBehavior, zavo::cl::MeasureReq, zavo::cl::EventReq, zavo::cl::ResBehavior,
    services::ServiceHeader, services::ServiceRequest, services::ServiceResponse,
    services::RegistrationServiceRequest, services::RegistrationServiceResponse,
    services::LoginServiceRequest, services::LoginServiceResponse, services::ConnectServiceRequest,
    services::ConnectServiceResponse, services::ReportUpdateServiceRequest,
    services::ReportUpdateServiceResponse, services::TopologyServiceRequest,
    services::TopologyServiceResponse, CommEngine::CCMP_IE_ClientRegistrationReq,
    CommEngine::CCMP_IE_ClientRegistrationRsp, CommEngine::CCMP_IE_GorvelParameters,
    CommEngine::CCMP_IE_ConnectReqV3, CommEngine::CCMP_IE_ConnectRsp,
    CommEngine::CCMP_IE_LoggerProfileRspV3, CommEngine::CCMP_IE_LoginReq,
    CommEngine::CCMP_IE_LoginRsp, CommEngine::CCMP_IE_MeasurmentParamV3,
    CommEngine::CCMP_IE_NetworkProfile, CommEngine::CCMP_IE_ServerInfo,
    CommEngine::CCMP_IE_StatisticFiles, CommEngine::CCMP_IE_StatisticInfo,
    CommEngine::CCMP_IE_VersionUpdate, CommEngine::CCMP_IE_ConnectionReport,
    CommEngine::CCMP_IE_TopologyReqV3, CommEngine::CCMP_IE_TopologyRspV3>;
static_assert(Catalogue::kCount == 75);

std::string Written(const CZavoHesClass& message, int& rc) {
  CZavoOutput output(256);
  rc = message.Serialize(output);
  return output.Data() ? std::string(output.Data(), output.DataSize()) : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zavo_fuzz::FuzzInput in(data, size);
  const size_t index = in.Byte() % Catalogue::kCount;
  const std::string_view reply = in.Rest();

  std::unique_ptr<CZavoHesClass> message = Catalogue::Create(index);
  CZavoInput input(reply.data(), static_cast<uint32_t>(reply.size()));
  CZavoInputParse parse(input);
  const int rc = MsgCodecReadResponse(*message, parse);
  if (input.GetNumExtracted() > reply.size()) zavo_fuzz::Fail("read past the input");
  if (rc != HES_OK) {
    // The text may hold a NUL when it quotes a received name; never more than its length.
    if (parse.GetError() != nullptr && std::strlen(parse.GetError()) > parse.GetErrorLength()) {
      zavo_fuzz::Fail("error text runs past its length");
    }
    return 0;
  }

  // What was read writes (unless it holds text the writer refuses, such as a surrogate pair)
  // and reads back to the same bytes.
  int writeRc = HES_OK;
  const std::string first = Written(*message, writeRc);
  if (writeRc != HES_OK) return 0;
  std::unique_ptr<CZavoHesClass> again = Catalogue::Create(index);
  CZavoInput input2(first.data(), static_cast<uint32_t>(first.size()));
  CZavoInputParse parse2(input2);
  if (again->Deserialize(parse2) != HES_OK) zavo_fuzz::Fail("written bytes do not read back");
  if (input2.GetNumExtracted() != first.size()) zavo_fuzz::Fail("written bytes left over");
  const std::string second = Written(*again, writeRc);
  if (writeRc != HES_OK || second != first) zavo_fuzz::Fail("second write differs from the first");
  return 0;
}
