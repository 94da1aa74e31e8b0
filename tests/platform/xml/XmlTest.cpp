// The XML helpers: parse errors in one line, no external entities, whole-file reads, and
// numeric attributes read the dynamic way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/xml/Xml.h"

namespace orv::platform::xml {
namespace {

namespace fs = std::filesystem;

TEST(Xml, ParseReportsOneLineReasons) {
  struct Case {
    const char* text;
    bool ok;
    const char* reason;  // part of the error when it fails
  } cases[] = {
      {"<a x=\"1\"/>", true, ""},
      {"", false, "No document element"},
      {"<!-- only a comment -->", false, "No document element"},
      {"<a><b></a>", false, "at offset"},
      {"<a", false, "at offset"},
  };
  // An accepted text leaves its reason unused. For a refused one the reason is only searched for
  // within the error, so "at offset" matches whatever number follows it.
  for (const auto& c : cases) {
    pugi::xml_document doc;
    std::string error;
    EXPECT_EQ(parse(doc, c.text, error), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
      EXPECT_EQ(error.find('\n'), std::string::npos);
    }
  }
}

TEST(Xml, ExternalEntitiesAreNeverRead) {
  const fs::path secret = fs::temp_directory_path() / ("orv_xml_secret_" + std::to_string(::getpid()));
  std::ofstream(secret) << "SECRET";
  // The entity is referenced in both an attribute and the element's text, since either could be
  // expanded.
  const std::string text = "<!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + secret.string() + "\">]><r a=\"&e;\">&e;</r>";
  pugi::xml_document doc;
  std::string error;
  // Refusing the document also passes; only an accepted one must be free of the file's content.
  if (parse(doc, text, error)) {
    EXPECT_EQ(std::string(doc.child("r").text().get()).find("SECRET"), std::string::npos);
    EXPECT_EQ(std::string(doc.child("r").attribute("a").value()).find("SECRET"), std::string::npos);
  }
  fs::remove(secret);
}

TEST(Xml, ReadFileTakesWholeRegularFilesOnly) {
  const fs::path dir = fs::temp_directory_path() / ("orv_xml_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The length is explicit because the literal holds a NUL: 3 + 1 + 1 + 4 = 9 bytes. Without it
  // the string would end after "<a>".
  const std::string bytes("<a>\0b</a>", 9);
  // The temporary stream closes at the end of this statement, so the bytes are on disk before
  // readFile runs.
  std::ofstream(dir / "f.xml", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(readFile((dir / "f.xml").string()), bytes);
  EXPECT_EQ(readFile((dir / "missing.xml").string()), std::nullopt);
  EXPECT_EQ(readFile(dir.string()), std::nullopt);
  fs::remove_all(dir);
}

TEST(Xml, NumericAttributes) {
  pugi::xml_document doc;
  std::string error;
  ASSERT_TRUE(parse(doc, R"(<n a=" 3.5 " b="0x10" c="abc" d="Infinity" e="" f="-2"/>)", error));
  const auto n = doc.child("n");
  // The fallback 7 differs from every parsed value, so a 7 can only be the fallback: "abc",
  // "Infinity" and an absent attribute give it, while an empty one counts as 0.
  struct Case {
    const char* name;
    double fallback, expected;
  } cases[] = {{"a", 7, 3.5}, {"b", 7, 16}, {"c", 7, 7},      {"d", 7, 7},
               {"e", 7, 0},   {"f", 7, -2}, {"absent", 7, 7}, {"absent", 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(number(n, c.name, c.fallback), c.expected) << c.name;
}

}  // namespace
}  // namespace orv::platform::xml
