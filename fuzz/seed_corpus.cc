// Writes the seed corpora of the fuzz targets into corpus/NAME/ below the folder given: the
// catalogue's messages (default and filled) as replies and calls, the golden store files, the
// callback records' forms, pipe frames, typed file bytes and settings files. Its output is kept
// in the repository (fuzz/corpus); run it again when a form changes:
//   build-fuzz/fuzz/seed_corpus fuzz
#include <msgcodec/msgcodec.h>
#include <signalxml/signalxml.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catalogue_support.h"

namespace fs = std::filesystem;

namespace {

fs::path gRoot;

void Put(const std::string& target, const std::string& name, const std::string& bytes) {
  const fs::path folder = gRoot / "corpus" / target;
  fs::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary) << bytes;
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Le16(size_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

std::string Utf16Le(const std::u16string& text) {
  std::string out;
  for (char16_t u : text) out += Le16(u);
  return out;
}

void Messages(std::vector<std::string>& replies, std::vector<std::string>& calls) {
  size_t index = 0;
  auto one = [&](auto message) {
    for (int filled = 0; filled < 2; ++filled) {
      if (filled) {
        uint64_t seed = 0;
        catalogue_test::Fill(message, seed);
      }
      const catalogue_test::Written w = catalogue_test::Write(message);
      const std::string reply = std::string("r\x01\x00", 3) + w.bytes + "z";
      Put("msgcodec_response", std::to_string(index) + (filled ? "-filled" : "-default"),
          std::string(1, static_cast<char>(index)) + reply);
      replies.push_back(reply);
      CZavoOutput call(256);
      MsgCodecBuildRequest("report", 6, message, call);
      calls.emplace_back(call.Data(), call.DataSize());
    }
    ++index;
  };
#define SEED_CLASS(Class) one(Class());
  ZAVO_HES_CATALOGUE(SEED_CLASS)
#undef SEED_CLASS
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: seed_corpus FUZZ_FOLDER\n");
    return 2;
  }
  gRoot = argv[1];
  const fs::path source = gRoot.parent_path().empty() ? fs::path("..") : gRoot / "..";

  // The codec: every class of the catalogue, default and filled.
  std::vector<std::string> replies, calls;
  Messages(replies, calls);
  // hesdump: a call followed by its reply, for a few classes.
  for (size_t i = 0; i < replies.size(); i += 10) {
    Put("hesdump_messages", "call-reply-" + std::to_string(i), calls[i] + replies[i]);
  }

  // The store: the golden files. flags metaLen paramsLen itemsBackLen metaBackLen, then meta,
  // params, items backup, meta backup, items.
  const fs::path golden = source / "usagestats/tests/golden";
  const std::string meta = Slurp(golden / "behave_storage.bin.meta");
  const std::string params = Slurp(golden / "behave_params.bin");
  const std::string items = Slurp(golden / "behave_storage.bin");
  auto store = [&](const char* name, char flags, const std::string& back) {
    Put("usagestats_files", name,
        std::string(1, flags) + Le16(meta.size()) + Le16(params.size()) + Le16(back.size()) +
            Le16(meta.size()) + meta + params + back + meta + items);
  };
  store("golden", 0, "");
  store("golden-interrupted", 3, items.substr(0, items.size() / 2));

  // The callback records: each record's XML form, serial form (UTF-16 and Latin-1), and the
  // round trip of its fields.
  using namespace zavo::enginecallbacks;
  auto record = [&](int index, const char* name, const auto& r) {
    CZavoString xml, serial;
    r.ToXml(xml);
    (void)r.Serialize(serial);
    Put("signalxml_records", std::string(name) + "-xml",
        std::string(1, static_cast<char>(index)) + xml.ToUtf8());
    Put("signalxml_records", std::string(name) + "-serial16",
        std::string(1, static_cast<char>(index + 7)) + Utf16Le(serial.Str()));
    Put("signalxml_records", std::string(name) + "-serial8",
        std::string(1, static_cast<char>(index + 14)) + serial.ToUtf8());
    Put("signalxml_records", std::string(name) + "-roundtrip",
        std::string(1, static_cast<char>(index + 21)) + std::string(8, '\x01') + "\x05" +
            Utf16Le(u"a&b<c\r") + std::string(8, '\x01'));
  };
  record(0, "status", CStatus(-42));
  record(1, "version-update", CVersionUpdate(VERSION_UPDATE_CRITICAL));
  record(2, "open-browser",
         COpenBrowser(u"http://portal/login?a=1&b=2", u"00-11-22-33-44-C5", true, false));
  record(3, "auto-login", CAutoLoginCred(AUTO_LOGIN_CREDENTIALS_ERROR, u"00-11-22-33-44-C5"));
  record(4, "disclaimer", CDisclaimer(u"caf\u00e9 net", u"00-11-22-33-44-C5"));
  record(5, "premium-spot", CPremiumSpot(PREMIUM_SPOT_AVAILABLE, u"spot"));
  record(6, "connection-mode", CConnectionMode(static_cast<ECONNECTION_MODE>(1)));

  // Pipe frames: two client frames, two server frames, in both encodings.
  const std::u16string client = u"00700003abc00100000";
  const std::u16string server = u"04210000000200005h\u00e9llo";
  Put("pipelink_frames", "client-utf16", std::string(1, '\0') + Utf16Le(client));
  Put("pipelink_frames", "client-latin1", std::string(1, '\2') + CZavoString(client).ToUtf8());
  Put("pipelink_frames", "server-utf16", std::string(1, '\1') + Utf16Le(server));
  Put("pipelink_frames", "server-latin1", std::string(1, '\3') + "042100000002000005hallo");

  // Typed file: the golden bytes of docs/file-formats.md, read as int16 then utf8, then every
  // kind of read over them again.
  const std::string typed("\x34\x12\x03\x00\x00\x00\x68\xC3\xA9", 9);
  Put("oslayer_typed_file", "golden", std::string("\x02\x01\x04", 3) + typed);
  Put("oslayer_typed_file", "every-read",
      std::string("\x09\x00\x01\x02\x03\x06\x04\x1D\x07\x04", 10) + typed + typed);

  // Settings: a name, a value, then a settings file.
  const std::string ini =
      "Version = 1.0.0.0\n\n\n[Logger]\nLevel = 3\n\n\n[Fuzz\\Sub]\nv = <<<END_OF_TEXT\n"
      "two\nlines\nEND_OF_TEXT\n";
  Put("oslayer_settings_ini", "settings", std::string("\x01v\x05hello", 8) + ini);
  Put("oslayer_settings_ini", "multi-line", std::string("\x05Level\x07") + "a\nb\r\nc" + ini);
  return 0;
}
