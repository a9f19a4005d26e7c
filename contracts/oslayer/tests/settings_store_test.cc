#include <contracts_testing/sandbox.h>
#include <gtest/gtest.h>
#include <oslayer/class_factory.h>
#include <oslayer/settings_store.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using contracts_testing::Sandbox;

TEST(SettingsStoreTest, TreesLiveUnderTheirFolders) {
  Sandbox box;
  EXPECT_EQ(NSettingsStore::GetTreeFile(u"HKCU\\Software\\Vantor\\Zavo").ToUtf8(),
            (box.Config() / "Vantor/Zavo/settings.ini").string());
  EXPECT_EQ(NSettingsStore::GetTreeFile(u"HKEY_LOCAL_MACHINE/software/vantor/zavo/Sub").ToUtf8(),
            (box.Machine() / "settings.ini").string());
  EXPECT_TRUE(NSettingsStore::GetTreeFile(u"HKCU\\Software\\Other").IsEmpty());
  EXPECT_TRUE(NSettingsStore::GetTreeFile(u"HKCR\\Software\\Vantor\\Zavo").IsEmpty());
  box.Unset("ZAVO_MACHINE_CONFIG");
  EXPECT_EQ(NSettingsStore::GetTreeFile(u"HKLM\\Software\\Vantor\\Zavo").ToUtf8(),
            "/etc/xdg/Vantor/Zavo/settings.ini");
}

TEST(SettingsStoreTest, ValuesPersistInTheIniFile) {
  Sandbox box;
  const CZavoString root(u"HKCU\\Software\\Vantor\\Zavo");
  EXPECT_TRUE(NSettingsStore::WriteValue(root, u"InstallDir", u"/opt/zavo"));
  EXPECT_TRUE(NSettingsStore::WriteValue(root + u"\\Logger", u"Level", u"3"));
  EXPECT_TRUE(NSettingsStore::WriteValue(root + u"\\Client\\Sub", u"Name", u"h\u00E9"));
  CZavoString value;
  ASSERT_TRUE(NSettingsStore::ReadValue(u"hkcu/SOFTWARE/Vantor/Zavo/logger", u"LEVEL", value));
  EXPECT_EQ(value, CZavoString(u"3"));
  EXPECT_FALSE(NSettingsStore::ReadValue(root, u"Missing", value));
  EXPECT_FALSE(NSettingsStore::ReadValue(root + u"\\Nope", u"Level", value));
  EXPECT_EQ(contracts_testing::ReadAll(box.Config() / "Vantor/Zavo/settings.ini"),
            "InstallDir = /opt/zavo\n\n\n[Logger]\nLevel = 3\n\n\n[Client\\Sub]\n"
            "Name = h\xC3\xA9\n");
  EXPECT_TRUE(NSettingsStore::DeleteValue(root + u"\\Logger", u"Level"));
  EXPECT_FALSE(NSettingsStore::ReadValue(root + u"\\Logger", u"Level", value));
  EXPECT_FALSE(NSettingsStore::DeleteValue(root + u"\\Logger", u"Level"));
  // The machine tree is a file of its own.
  EXPECT_FALSE(NSettingsStore::ReadValue(u"HKLM\\Software\\Vantor\\Zavo", u"InstallDir", value));
}

// What the INI form carries of a value (docs/file-formats.md), as fuzz/oslayer_settings_ini.cc
// found it: line ends come back as LF, and a CR that ends a multi-line value is lost.
// Everything else comes back as written.
TEST(SettingsStoreTest, ValuesReadBackAsTheIniFormCarriesThem) {
  Sandbox box;
  const CZavoString key(u"HKLM\\Software\\Vantor\\Zavo\\Fuzz\\Sub");
  struct Case {
    const char16_t* written;
    const char16_t* read;
  };
  const Case cases[] = {
      {u"plain", u"plain"},
      {u"two\nlines", u"two\nlines"},
      {u"\nleading and trailing LF\n", u"\nleading and trailing LF\n"},
      {u"  inner  blanks  kept\nin many lines  ", u"  inner  blanks  kept\nin many lines  "},
      {u"CR LF\r\nand CR\ralone", u"CR LF\nand CR\nalone"},
      {u"\nvlab\r", u"\nvlab"},  // the fuzzer's input
      {u"  one line  ", u"  one line  "},
      {u"caf\u00E9 \u20AC", u"caf\u00E9 \u20AC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CZavoString(c.written).ToUtf8());
    ASSERT_TRUE(NSettingsStore::WriteValue(key, u"v", c.written));
    CZavoString value;
    ASSERT_TRUE(NSettingsStore::ReadValue(key, u"v", value));
    EXPECT_EQ(value.ToUtf8(), CZavoString(c.read).ToUtf8());
  }
}

// A value that would end its multi-line form early (and have its remaining lines read as keys
// and sections), open one when read back, or be cut at a NUL, is refused; the file and the
// older value stay.
TEST(SettingsStoreTest, ValuesTheIniFormCannotCarryAreRefused) {
  Sandbox box;
  const CZavoString key(u"HKLM\\Software\\Vantor\\Zavo\\Fuzz\\Sub");
  ASSERT_TRUE(NSettingsStore::WriteValue(key, u"v", u"older"));
  const std::string file = contracts_testing::ReadAll(box.Machine() / "settings.ini");
  const CZavoString refused[] = {
      u"a\nEND_OF_TEXT\nb",
      u"a\nEnD_oF_tExT  \n[Logger]\nLevel = 0",  // the fuzzer's input, made plain
      u"END_OF_TEXT\r\nfirst line",
      CZavoString(std::u16string(u"nul\0inside", 10)),
      u"<<<Level",  // would swallow the entries after it up to a line "Level"
  };
  for (const CZavoString& value : refused) {
    SCOPED_TRACE(value.ToUtf8());
    EXPECT_FALSE(NSettingsStore::WriteValue(key, u"v", value));
    std::unique_ptr<ISectionFile> section(
        static_cast<ISectionFile*>(CClassFactory::GetInterface(IT_SECTION_FILE)));
    ASSERT_TRUE(section->SetFile(CZavoString::FromUtf8((box.Machine() / "settings.ini").string())));
    EXPECT_FALSE(section->WriteValue(u"Fuzz\\Sub", u"v", value));
    EXPECT_EQ(contracts_testing::ReadAll(box.Machine() / "settings.ini"), file);
  }
  // The tag inside a line, or on one line alone, is plain text.
  for (const char16_t* value :
       {u"a\n END_OF_TEXT\nb", u"END_OF_TEXT", u"a\nEND_OF_TEXTS", u" <<<x", u"a\n<<<b"}) {
    EXPECT_TRUE(NSettingsStore::WriteValue(key, u"v", value));
    CZavoString back;
    ASSERT_TRUE(NSettingsStore::ReadValue(key, u"v", back));
    EXPECT_EQ(back.ToUtf8(), CZavoString(value).ToUtf8());
  }
}

// A damaged or foreign file (the fuzzer's inputs, made plain): a multi-line value under a tag of
// its own that holds a line "END_OF_TEXT", which written back under the usual tag would end
// early and open a value that swallows the rest of the file, the new value among them; a key
// that begins with a byte order mark and "[", which written first in the file would read as a
// section. Both are left out; the file's other entries and the new value read back.
TEST(SettingsStoreTest, AnEntryADamagedFileHoldsThatTheFormCannotCarryIsLeftOut) {
  Sandbox box;
  const std::filesystem::path file = box.Machine() / "settings.ini";
  contracts_testing::WriteAll(file,
                              "skipped line\n"
                              "\xEF\xBB\xBF[s]k = 1\n"  // written first, it would read as section "s"
                              "Version = 3\n"
                              "v = <<<OWN_TAG\n[Fuzz\\Sub]\nEND_OF_TEXT\nv = <<<swallow\nOWN_TAG\n"
                              "[Logger]\nLevel = 2\n");
  const CZavoString key(u"HKLM\\Software\\Vantor\\Zavo\\Fuzz\\Sub");
  std::unique_ptr<ISectionFile> section(
      static_cast<ISectionFile*>(CClassFactory::GetInterface(IT_SECTION_FILE)));
  ASSERT_TRUE(section->SetFile(CZavoString::FromUtf8(file.string())));
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "settings store" : "section file");
    const CZavoString written = i == 0 ? u"first" : u"second";
    ASSERT_TRUE(i == 0 ? NSettingsStore::WriteValue(key, u"v", written)
                       : section->WriteValue(u"Fuzz\\Sub", u"v", written));
    CZavoString value;
    ASSERT_TRUE(NSettingsStore::ReadValue(key, u"v", value));
    EXPECT_EQ(value, written);
    EXPECT_FALSE(NSettingsStore::ReadValue(u"HKLM\\Software\\Vantor\\Zavo", u"v", value));
    ASSERT_TRUE(NSettingsStore::ReadValue(u"HKLM\\Software\\Vantor\\Zavo", u"Version", value));
    EXPECT_EQ(value, CZavoString(u"3"));
    ASSERT_TRUE(NSettingsStore::ReadValue(u"HKLM\\Software\\Vantor\\Zavo\\Logger", u"Level", value));
    EXPECT_EQ(value, CZavoString(u"2"));
  }
}

// Names the file cannot carry: they would read back as a section, a comment, another key or
// not at all.
TEST(SettingsStoreTest, NamesTheIniFormCannotCarryAreRefused) {
  Sandbox box;
  const CZavoString key(u"HKLM\\Software\\Vantor\\Zavo\\Fuzz\\Sub");
  ASSERT_TRUE(NSettingsStore::WriteValue(key, u"v", u"older"));
  const std::string file = contracts_testing::ReadAll(box.Machine() / "settings.ini");
  std::unique_ptr<ISectionFile> section(
      static_cast<ISectionFile*>(CClassFactory::GetInterface(IT_SECTION_FILE)));
  ASSERT_TRUE(section->SetFile(CZavoString::FromUtf8((box.Machine() / "settings.ini").string())));
  for (const char16_t* name : {u"", u"[s]k", u";c", u"#c", u"a=b", u" lead", u"trail\t",
                               u"\uFEFFbom", u"two\nlines"}) {
    SCOPED_TRACE(CZavoString(name).ToUtf8());
    EXPECT_FALSE(NSettingsStore::WriteValue(key, name, u"x"));
    EXPECT_FALSE(section->WriteValue(u"Fuzz\\Sub", name, u"x"));
    EXPECT_EQ(contracts_testing::ReadAll(box.Machine() / "settings.ini"), file);
  }
  for (const char16_t* name : {u"a]b", u"in ner", u"a;b", u"caf\u00E9"}) {
    SCOPED_TRACE(CZavoString(name).ToUtf8());
    EXPECT_TRUE(NSettingsStore::WriteValue(key, name, u"x"));
    CZavoString back;
    EXPECT_TRUE(NSettingsStore::ReadValue(key, name, back));
  }
}

TEST(SettingsStoreTest, BadKeysAndFiles) {
  Sandbox box;
  CZavoString value;
  EXPECT_FALSE(NSettingsStore::WriteValue(u"HKCU\\Software\\Elsewhere", u"a", u"b"));
  EXPECT_FALSE(NSettingsStore::WriteValue(u"", u"a", u"b"));
  EXPECT_FALSE(NSettingsStore::WriteValue(u"HKCU\\Software\\Vantor\\Zavo", u"", u"b"));
  // A folder where the file should be: a clear false.
  std::filesystem::create_directories(box.Machine() / "settings.ini");
  EXPECT_FALSE(NSettingsStore::ReadValue(u"HKLM\\Software\\Vantor\\Zavo", u"a", value));
  EXPECT_FALSE(NSettingsStore::WriteValue(u"HKLM\\Software\\Vantor\\Zavo", u"a", u"b"));
  EXPECT_FALSE(WriteRegistryTreeToFile(u"HKLM\\Software\\Vantor\\Zavo",
                                       CZavoString((box.Work() / "dump.txt").c_str())));
}

TEST(RegistryDumpTest, WritesTheSubtreeAsAnExport) {
  Sandbox box;
  const CZavoString root(u"HKCU\\Software\\Vantor\\Zavo");
  NSettingsStore::WriteValue(root, u"Version", u"1.0.0.0");
  NSettingsStore::WriteValue(root + u"\\Logger", u"Level", u"3");
  NSettingsStore::WriteValue(root + u"\\Logger", u"Path", u"C:\\Logs \"x\"\nnext");
  NSettingsStore::WriteValue(root + u"\\Client", u"LastVersion", u"1.0.0.0");
  NSettingsStore::WriteValue(root + u"\\LoggerX", u"a", u"b");
  const auto dump = box.Work() / "REGISTRY.TXT";
  ASSERT_TRUE(WriteRegistryTreeToFile(root, CZavoString(dump.c_str())));
  EXPECT_EQ(contracts_testing::ReadAll(dump),
            "Zavo Registry Export 1\n"
            "\n[HKEY_CURRENT_USER\\Software\\Vantor\\Zavo]\n"
            "\"Version\"=\"1.0.0.0\"\n"
            "\n[HKEY_CURRENT_USER\\Software\\Vantor\\Zavo\\Client]\n"
            "\"LastVersion\"=\"1.0.0.0\"\n"
            "\n[HKEY_CURRENT_USER\\Software\\Vantor\\Zavo\\Logger]\n"
            "\"Level\"=\"3\"\n"
            "\"Path\"=\"C:\\\\Logs \\\"x\\\"\\nnext\"\n"
            "\n[HKEY_CURRENT_USER\\Software\\Vantor\\Zavo\\LoggerX]\n"
            "\"a\"=\"b\"\n");
  // A subtree: the key and what lies below it, not its look-alike neighbour.
  ASSERT_TRUE(WriteRegistryTreeToFile(root + u"\\Logger", CZavoString(dump.c_str())));
  EXPECT_EQ(contracts_testing::ReadAll(dump),
            "Zavo Registry Export 1\n"
            "\n[HKEY_CURRENT_USER\\Software\\Vantor\\Zavo\\Logger]\n"
            "\"Level\"=\"3\"\n"
            "\"Path\"=\"C:\\\\Logs \\\"x\\\"\\nnext\"\n");
}

TEST(RegistryDumpTest, AnEmptyTreeGivesItsKeyAlone) {
  Sandbox box;
  const auto dump = box.Work() / "REGISTRY2.TXT";
  ASSERT_TRUE(WriteRegistryTreeToFile(u"HKLM\\Software\\Vantor\\Zavo", CZavoString(dump.c_str())));
  EXPECT_EQ(contracts_testing::ReadAll(dump),
            "Zavo Registry Export 1\n\n[HKEY_LOCAL_MACHINE\\Software\\Vantor\\Zavo]\n");
  EXPECT_FALSE(WriteRegistryTreeToFile(u"HKCU\\Software\\Other", CZavoString(dump.c_str())));
  EXPECT_FALSE(WriteRegistryTreeToFile(u"HKLM\\Software\\Vantor\\Zavo",
                                       CZavoString((box.Work() / "no/such/dump.txt").c_str())));
}

}  // namespace
