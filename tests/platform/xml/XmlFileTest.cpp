// Every XML file of the game (levels, atlases, fonts) is read only when it is a regular file
// within the cap; anything else is refused at once with its reason, and the asset manager says
// so in one line per file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/assets/AssetManager.h"
#include "platform/xml/Xml.h"
#include "support/LogCapture.h"

namespace orv::platform::xml {
namespace {

namespace fs = std::filesystem;

class XmlFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("orv_xml_files_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // A file of `bytes` bytes that takes no room on disk: "<a/>" and then zeros.
  fs::path sparse(const std::string& name, std::uintmax_t bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << "<a/>";
    fs::resize_file(p, bytes);
    return p;
  }
  fs::path dir_;
};

TEST_F(XmlFiles, OnlyRegularFilesWithinTheCapAreRead) {
  ASSERT_EQ(mkfifo((dir_ / "pipe.xml").c_str(), 0600), 0);  // no writer: a blocking open would wait for ever
  fs::create_directories(dir_ / "folder.xml");
  fs::create_symlink("/dev/zero", dir_ / "zero.xml");  // endless
  sparse("at_cap.xml", MAX_XML_FILE_BYTES);
  sparse("over_cap.xml", MAX_XML_FILE_BYTES + 1);
  sparse("10gib.xml", std::uintmax_t{10} << 30);
  struct Case {
    const char* file;
    bool read;
    const char* why;
  } cases[] = {
      {"missing.xml", false, "not found"},
      {"pipe.xml", false, "not a regular file"},
      {"folder.xml", false, "not a regular file"},
      {"zero.xml", false, "not a regular file"},
      {"at_cap.xml", true, ""},
      {"over_cap.xml", false, "more than the cap"},
      {"10gib.xml", false, "10737418240 bytes, more than the cap of 33554432"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string why;
    const auto text = readFile((dir_ / c.file).string(), &why);
    EXPECT_EQ(text.has_value(), c.read);
    if (c.read) {
      EXPECT_EQ(text->size(), MAX_XML_FILE_BYTES);
    } else {
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
  }
}

TEST_F(XmlFiles, AnAtlasOrFontListPastTheCapIsRefusedInOneLineAndTheRestLoads) {
  sparse("hugeAtlas.xml", MAX_XML_FILE_BYTES + 1);
  sparse("hugeFont.xml", std::uintmax_t{3} << 30);
  std::ofstream(dir_ / "small.xml") << "<TextureAtlas imagePath=\"small.png\"><SubTexture name=\"s\" x=\"0\" y=\"0\" "
                                       "width=\"1\" height=\"1\"/></TextureAtlas>";
  test::LogCapture log;
  AssetManager am(2);
  am.enqueue(dir_.string());
  am.loadQueueSync();
  EXPECT_EQ(log.count("file refused"), 2u);
  EXPECT_EQ(log.count("hugeAtlas.xml"), 1u);
  EXPECT_EQ(log.count("hugeFont.xml"), 1u);
  EXPECT_EQ(log.count("more than the cap"), 2u);
}

}  // namespace
}  // namespace orv::platform::xml
