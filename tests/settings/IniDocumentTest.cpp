/*
 * Pins down how an INI text is read and edited in memory, mostly through tables of small texts
 * with the result each must give. Reading is checked by lookup and by visiting a section's lines,
 * and the two must agree. Edits are mostly compared on the whole resulting text, so a changed line
 * end, blank or comment fails a test as surely as a wrong value. Each test or table row builds its
 * own document, while several writes to one document run in order and build on each other. The
 * test of a whole batch relies on the single write as its reference.
 */
#include <gtest/gtest.h>

#include <functional>

#include "SettingsTestSupport.h"
#include "core/base/Strings.h"
#include "core/settings/IniDocument.h"
#include "host/ProfileStore.h"

namespace vesmar {
namespace {

// Replaces the one occurrence of `from` in `text`.
std::string ReplaceOnce(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  // These are EXPECT checks because ASSERT needs a function that returns void. When `from` is
  // missing, `at + 1` wraps round to 0 and the second search fails again, so just the first check
  // reports it and the text comes back unchanged.
  EXPECT_NE(at, std::string::npos) << from;
  EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The value of the first key line named `key` that `visitSection` visits, or
// "?" when there is none.
std::string FirstVisit(std::string_view key,
                       const std::function<void(const KeyVisitor&)>& visitSection) {
  // The optional keeps a key with an empty value, which gives "", apart from a key never visited,
  // which gives "?".
  std::optional<std::string> value;
  visitSection([&](std::string_view name, std::string_view v) {
    // The visitor returns nothing and so cannot end the pass; `!value` keeps later lines from
    // replacing the first match. With speed=3 and then speed=4 the result stays "3".
    if (!value && SameText(name, key)) value = std::string(v);
  });
  return value.value_or("?");
}

TEST(IniDocument, ReadsAsTheProfileFunctionsDo) {
  struct Case {
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    std::string expected;
  };
  const std::string longValue(3000, 'x');
  // An expected "?" is the default passed to Read, so it means that the key was not found. In
  // "first of two sections" the first [Vesmar] has just size, and speed=4 under the later [vesmar]
  // must not be found, since same-named sections are not merged.
  const Case cases[] = {
      {"plain", "[Vesmar]\nspeed=3\n", "Vesmar", "speed", "3"},
      {"names match without case", "[vESMAR]\nSPEED=3\n", "Vesmar", "speed", "3"},
      {"names are trimmed", "  [ Vesmar ]  \n  number of images  = 3\n", "Vesmar",
       "number of images", "3"},
      {"value trimmed", "[Vesmar]\ndir=  /a b/  \t\n", "Vesmar", "dir", "/a b/"},
      {"double quotes removed", "[Vesmar]\ndir=\" /a b/ \"\n", "Vesmar", "dir", " /a b/ "},
      {"single quotes removed", "[Vesmar]\ndir='x'\n", "Vesmar", "dir", "x"},
      {"unmatched quotes kept", "[Vesmar]\ndir=\"x'\n", "Vesmar", "dir", "\"x'"},
      {"lone quote kept", "[Vesmar]\ndir=\"\n", "Vesmar", "dir", "\""},
      {"empty value", "[Vesmar]\ndir=\n", "Vesmar", "dir", ""},
      {"only the first = splits", "[Vesmar]\ndir=a=b\n", "Vesmar", "dir", "a=b"},
      {"cut to the buffer", "[Vesmar]\ndir=" + longValue + "\n", "Vesmar", "dir",
       longValue.substr(0, MaxProfileValue)},
      {"CRLF", "[Vesmar]\r\nspeed=3\r\n", "Vesmar", "speed", "3"},
      {"unterminated last line", "[Vesmar]\nspeed=3", "Vesmar", "speed", "3"},
      {"byte-order mark", "\xEF\xBB\xBF[Vesmar]\nspeed=3\n", "Vesmar", "speed", "3"},
      {"lone CR ends a line", "[Vesmar]\rspeed=2\r", "Vesmar", "speed", "2"},
      {"lone CR before CRLF", "[Vesmar]\rsize=1\r\r\nspeed=2\r\n", "Vesmar", "speed", "2"},
      {"LF CR", "[Vesmar]\n\rspeed=2", "Vesmar", "speed", "2"},
      {"header without ]", "[Vesmar\nspeed=3\n", "Vesmar", "speed", "?"},
      {"header without ] names no section", "[Other]\n[Vesmar\nspeed=3\n", "Vesmar", "speed", "?"},
      {"header without ] ends no section", "[Vesmar]\n[Other\nspeed=3\n", "Vesmar", "speed", "3"},
      {"header without ] is no key", "[Vesmar]\n[Other=3\n", "Vesmar", "[Other", "?"},
      {"first of two keys", "[Vesmar]\nspeed=3\nspeed=4\n", "Vesmar", "speed", "3"},
      {"first of two sections", "[Vesmar]\nsize=1\n[vesmar]\nspeed=4\n", "Vesmar", "speed", "?"},
      {"other section", "[Other]\nspeed=3\n[Vesmar]\n", "Vesmar", "speed", "?"},
      {"before any section", "speed=3\n[Vesmar]\n", "Vesmar", "speed", "?"},
      {"comment", "[Vesmar]\n;speed=3\n", "Vesmar", "speed", "?"},
      {"line without =", "[Vesmar]\nspeed\n", "Vesmar", "speed", "?"},
      {"prefix of a name", "[Vesmar]\nspeeds=3\n", "Vesmar", "speed", "?"},
      {"no section", "", "Vesmar", "speed", "?"},
  };
  // The first visit of a name carries the value Read gives, in both passes.
  for (const Case& c : cases) {
    const IniDocument doc(c.text);
    EXPECT_EQ(doc.Read(c.section, c.key, "?"), c.expected) << c.name;
    EXPECT_EQ(FirstVisit(c.key, [&](const KeyVisitor& v) { doc.VisitSection(c.section, v); }),
              c.expected)
        << c.name;
    // ScanSection is static and takes the raw text, so it has to cope with the byte-order mark,
    // the mixed line ends and the broken headers without a document built first.
    auto scan = [&](const KeyVisitor& v) { IniDocument::ScanSection(c.text, c.section, v); };
    EXPECT_EQ(FirstVisit(c.key, scan), c.expected) << c.name;
  }
}

TEST(IniDocument, ChangesOnlyTheLineOfAnExistingKey) {
  const std::string original = Fixture("crlf-shared.ini");
  // An empty fixture ends the test here, before the later comparisons could fail for a reason that
  // has nothing to do with writing.
  ASSERT_FALSE(original.empty());
  IniDocument doc(original);
  EXPECT_TRUE(doc.UsesCrlf());
  ASSERT_TRUE(doc.Write("Vesmar", "SPEED", "3"));
  // The key is given as SPEED, yet the line keeps its own spelling and the blanks around =; just
  // the 7 becomes 3.
  EXPECT_EQ(doc.Text(), ReplaceOnce(original, "Speed = 7\r\n", "Speed = 3\r\n"));
  EXPECT_EQ(doc.Read("vesmar", "speed", ""), "3");
  EXPECT_EQ(doc.Read("Other", "speed", ""), "99");
}

TEST(IniDocument, AppendsANewKeyAfterTheLastLineOfItsSection) {
  const std::string original = Fixture("crlf-shared.ini");
  ASSERT_FALSE(original.empty());
  IniDocument doc(original);
  ASSERT_TRUE(doc.Write("Vesmar", "size", "20"));
  // After "notakey", the section's last non-blank line; the blank lines that
  // set off the next section stay after it.
  EXPECT_EQ(doc.Text(), ReplaceOnce(original, "notakey\r\n", "notakey\r\nsize=20\r\n"));
  // Other is the file's last section, so its new key becomes the last line of the text.
  ASSERT_TRUE(doc.Write("Other", "size", "21"));
  EXPECT_TRUE(doc.Text().ends_with("[Other]\r\nspeed=99\r\nsize=21\r\n"));
}

TEST(IniDocument, AppendsANewSectionAtTheEnd) {
  const std::string original = Fixture("crlf-shared.ini");
  ASSERT_FALSE(original.empty());
  IniDocument doc(original);
  ASSERT_TRUE(doc.Write("Extra", "speed", "1"));
  // The extra line end before the header makes a blank line that sets the new section off from the
  // old text.
  EXPECT_EQ(doc.Text(), original + "\r\n[Extra]\r\nspeed=1\r\n");

  // An empty document gets no blank line before its first header and uses plain LF. The second
  // write finds the section the first one made and adds to it.
  IniDocument fresh;
  ASSERT_TRUE(fresh.Write("Vesmar", "speed", "1"));
  ASSERT_TRUE(fresh.Write("Vesmar", "size", "16"));
  EXPECT_EQ(fresh.Text(), "[Vesmar]\nspeed=1\nsize=16\n");
}

TEST(IniDocument, PutsEachWriteWhereTheProfileFunctionsDo) {
  struct Write {
    const char *section, *key, *value;
  };
  struct Case {
    const char* name;
    std::string before;
    std::vector<Write> writes;
    std::string after;
  };
  // A new line takes the line end that comes first in the text: in the mixed case that is the CRLF
  // after "; a", though the line just above the new one ends in a lone CR. An unterminated last
  // line is ended before anything is added after it. Replacing a value also drops the blanks
  // behind it, so "speed =  1 " becomes "speed =  2", while a new value such as " v " is stored
  // with its blanks.
  const Case cases[] = {
      {"new file",
       "",
       {{"Vesmar", "speed", "1"}, {"Vesmar", "size", "16"}},
       "[Vesmar]\nspeed=1\nsize=16\n"},
      {"first of two same-named sections",
       "[A]\nk=1\nk=2\n\n[a]\nk=3\nj=4\n",
       {{"a", "K", "9"}, {"A", "j", "5"}},
       "[A]\nk=9\nk=2\nj=5\n\n[a]\nk=3\nj=4\n"},
      {"blanks around = stay",
       "[Vesmar]\nspeed =  1 \n",
       {{"Vesmar", "speed", "2"}},
       "[Vesmar]\nspeed =  2\n"},
      {"unterminated last line",
       "[Vesmar]\r\nspeed=1",
       {{"Vesmar", "size", "2"}},
       "[Vesmar]\r\nspeed=1\r\nsize=2\r\n"},
      {"new section after an unterminated comment",
       "; only a comment",
       {{"Vesmar", "size", "2"}},
       "; only a comment\n\n[Vesmar]\nsize=2\n"},
      {"new section after a blank line",
       "[A]\nx=1\n\n",
       {{"Vesmar", "size", "2"}},
       "[A]\nx=1\n\n[Vesmar]\nsize=2\n"},
      {"empty section",
       "[Vesmar]\n\n\n[Other]\nx=1\n",
       {{"Vesmar", "speed", "4"}},
       "[Vesmar]\nspeed=4\n\n\n[Other]\nx=1\n"},
      {"names are written trimmed",
       "",
       {{" Vesmar ", " new key ", " v "}},
       "[Vesmar]\nnew key= v \n"},
      {"lone CR line ends kept",
       "[Vesmar]\rspeed=1\r",
       {{"Vesmar", "speed", "2"}, {"Vesmar", "size", "3"}},
       "[Vesmar]\rspeed=2\rsize=3\r"},
      {"mixed line ends kept, new lines take the first one's",
       "; a\r\n[Vesmar]\rspeed=1\n; b\r",
       {{"Vesmar", "size", "2"}},
       "; a\r\n[Vesmar]\rspeed=1\n; b\rsize=2\r\n"},
      {"header without ] kept, the section added",
       "[Vesmar\nspeed=1\n",
       {{"Vesmar", "speed", "2"}},
       "[Vesmar\nspeed=1\n\n[Vesmar]\nspeed=2\n"},
      {"byte-order mark and odd bytes kept",
       "\xEF\xBB\xBF[Vesmar]\nspeed=1\n\x01\xff junk\n",
       {{"Vesmar", "speed", "2"}},
       "\xEF\xBB\xBF[Vesmar]\nspeed=2\n\x01\xff junk\n"},
  };
  for (const Case& c : cases) {
    IniDocument doc(c.before);
    // The writes share one document, so a later one sees the lines an earlier one added; a refused
    // write ends the test and names the case.
    for (const Write& w : c.writes) ASSERT_TRUE(doc.Write(w.section, w.key, w.value)) << c.name;
    EXPECT_EQ(doc.Text(), c.after) << c.name;
  }
}

TEST(IniDocument, RefusesWhatWouldChangeTheFileStructure) {
  struct Case {
    std::string section, key, value;
  };
  // Each of these would read back as something else: "a=b" would split at its first =, "[k" would
  // start like a header, ";k" would be a comment, and a line end would begin a new line. The zero
  // byte needs the explicit length 3, because a string built from the bare literal would stop
  // after "a".
  const Case refused[] = {
      {"Ves]mar", "k", "v"},
      {"", "k", "v"},
      {"  ", "k", "v"},
      {"Ves\nmar", "k", "v"},
      {"Vesmar", "", "v"},
      {"Vesmar", " ", "v"},
      {"Vesmar", "a=b", "v"},
      {"Vesmar", "[k", "v"},
      {"Vesmar", ";k", "v"},
      {"Vesmar", "k\nx", "v"},
      {"Vesmar", "k", "one\ntwo"},
      {"Vesmar", "k", "one\rtwo"},
      {"Vesmar", "k", std::string("a\0b", 3)},
  };
  const std::string original = "[Vesmar]\nk=old\n";
  for (const Case& c : refused) {
    IniDocument doc(original);
    // IsWritable must give the same answer as Write, and a refused write must leave the text
    // exactly as it was.
    EXPECT_FALSE(IniDocument::IsWritable(c.section, c.key, c.value)) << c.section << "|" << c.key;
    EXPECT_FALSE(doc.Write(c.section, c.key, c.value)) << c.section << "|" << c.key;
    EXPECT_EQ(doc.Text(), original);
  }
  // Everything else in a value is stored and read back as it was.
  IniDocument doc(original);
  // Brackets, semicolons and further = signs are harmless here, because the line starts with the
  // key and just its first = splits it.
  ASSERT_TRUE(doc.Write("Vesmar", "k", "a=b]c;d [e] \\f"));
  EXPECT_EQ(doc.Read("Vesmar", "k", ""), "a=b]c;d [e] \\f");
}

TEST(IniDocument, ListsTheKeysOfTheFirstMatchingSection) {
  IniDocument doc("x=0\n[Vesmar]\n; c\n Image#2 = a\nplain\nspeed=1\n[vesmar]\nsize=2\n");
  // Names come trimmed, in file order and in their own spelling. Left out are x, which stands
  // before any section, the comment, the line without =, and size from the second [vesmar].
  EXPECT_EQ(doc.KeyNames("VESMAR"), (std::vector<std::string>{"Image#2", "speed"}));
  EXPECT_TRUE(doc.KeyNames("Missing").empty());
}

// A save's keys written at once land where writing them one after another
// puts them: existing keys in place, new ones after the section's last
// non-blank line in their order, a missing section at the end, a key given
// twice once, and the batch stops at a key that would change the structure.
TEST(IniDocument, AWriteOfManyKeysEndsAsOneWriteAfterAnother) {
  const std::vector<std::string> files = {
      "",
      "[Other]\nx=1",
      "[Other]\r\nx=1\r\n\r\n",
      "[Vesmar]",
      "[Vesmar]\nspeed = 3\nSIZE=  9\n\n; note\n\n[Next]\nspeed=7\n",
      "\xEF\xBB\xBF[vesmar]\r\nimage#2=a\r\nimage#2=b\r\n\r\n[Vesmar]\r\nimage#1=c",
      "[Vesmar]\rspeed=1\rorder=0",
      "top=1\n[ Vesmar ]\nnumber of images=0\n   \n",
  };
  // The second batch repeats names in another case: Image#2 ends as "y", and "new" followed by
  // "NEW" must leave one line, new=z. The third stops at "bad=key", so order is written and size
  // is not. The fourth is refused at its first key, so not even a missing section may be added.
  const std::vector<std::vector<KeyValue>> batches = {
      {{"speed", "4"}, {"size", "12"}, {"image#1", "/p/a b.jpg"}, {"image#2", "  /p/q.bmp"}},
      {{"image#2", "x"}, {"Image#2", "y"}, {"new", ""}, {"NEW", "z"}, {"speed", "5"}},
      {{"order", "1"}, {"bad=key", "1"}, {"size", "8"}},
      {{"dir", "/p/\n[Other]"}, {"speed", "2"}},
  };
  for (const std::string& file : files) {
    for (const std::vector<KeyValue>& batch : batches) {
      IniDocument oneByOne(file);
      size_t accepted = 0;
      // Counts the keys taken before the first refusal, which is what the batch write must return:
      // 4, 5, 1 and 0 for the four batches.
      while (accepted < batch.size() &&
             oneByOne.Write("Vesmar", batch[accepted].key, batch[accepted].value)) {
        ++accepted;
      }
      IniDocument atOnce(file);
      EXPECT_EQ(atOnce.Write("Vesmar", batch), accepted) << file;
      EXPECT_EQ(atOnce.Text(), oneByOne.Text()) << file;
    }
  }
}

}  // namespace
}  // namespace vesmar
