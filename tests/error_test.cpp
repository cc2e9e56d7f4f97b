// The core's messages: the English text the command line prints, and the
// templates and arguments the window translates.
#include "error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace ferrolist {
namespace {

// A translation that marks each template it is asked for, so that a test
// sees which parts are templates and where each argument goes.
std::string Marked(const msg::TMessage& message) {
    return message.Text(
        [](const char* templateText) { return "<" + std::string(templateText) + ">"; });
}

TEST(Message, EnglishTextOfEachKind) {
    struct Case {
        msg::TMessage message;
        std::string text;
    };
    const std::vector<Case> cases = {
        {msg::CannotOpen("/a/b.dat", "No such file or directory"),
         "Cannot open file \"/a/b.dat\". No such file or directory"},
        {msg::CannotCreate("/a/b.dvb", std::string(msg::kNotWritableKind)),
         "Cannot create file \"/a/b.dvb\". It is neither a regular file nor a FIFO nor a character "
         "device"},
        {msg::CannotRead("x", msg::StreamTooLong(std::size_t{1} << 30)),
         "Cannot read file \"x\". It holds more than 1024 MiB, the most read from a pipe or a "
         "device"},
        {msg::CannotWrite("x", "Disk full"), "Cannot write file \"x\". Disk full"},
        {msg::TooManyNodes(7), "Unable to insert an item: a tree holds at most 7 nodes"},
        {msg::TooManyReferences(9),
         "Reading stopped after 9 channel references: the TREE file asks for more"},
        {msg::CountBeyondTable("", 5, 4, -1, 20, 876),
         "Out of memory: the header of the DAT file counts 5 channels, but a channel table holds "
         "at most 4"},
        {msg::CountBeyondTable("/l.dat", 5, 4, 20 + 876 + 1, 20, 876),
         "Out of memory: the header of \"/l.dat\" counts 5 channels, but a channel table holds at "
         "most 4; the file's 897 bytes could hold 1 record of 876 bytes"},
        {msg::CountBeyondTable("/l.dat", 5, 4, 10, 20, 876),
         "Out of memory: the header of \"/l.dat\" counts 5 channels, but a channel table holds at "
         "most 4; the file's 10 bytes could hold 0 records of 876 bytes"},
        {msg::TMessage(msg::kRangeCheck), "Range check error"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.message.Text(), c.text);
        EXPECT_EQ(std::string(c.message), c.text);
        EXPECT_STREQ(Error(c.message).what(), c.text.c_str());
    }
}

// A path or a system text is an argument as it is: places inside it are
// never filled, and it is never handed to the translation.
TEST(Message, ArgumentsAreFilledInOnce) {
    const msg::TMessage m = msg::CannotOpen("/%2/%1 100%.dat", std::string("Is %1 a directory"));
    EXPECT_EQ(m.Text(), "Cannot open file \"/%2/%1 100%.dat\". Is %1 a directory");
    EXPECT_EQ(Marked(m), "<Cannot open file \"/%2/%1 100%.dat\". Is %1 a directory>");
}

// The reasons of the core's own are translated also when the file layer
// hands them over as plain text; the system's texts never are.
TEST(Message, OwnReasonsGivenAsTextAreTemplates) {
    for (const char* reason :
         {msg::kNotRegularFile, msg::kNotWritableKind, msg::kNoReader, msg::kIsAFolder}) {
        EXPECT_EQ(Marked(msg::CannotOpen("p", std::string(reason))),
                  "<Cannot open file \"p\". <" + std::string(reason) + ">>");
    }
    EXPECT_EQ(Marked(msg::CannotCreate("p", std::string("Permission denied"))),
              "<Cannot create file \"p\". Permission denied>");
}

TEST(Message, NestedTemplatesAreEachTranslated) {
    EXPECT_EQ(Marked(msg::CountBeyondTable("/l.dat", 5, 4, 10, 20, 876)),
              "<<<Out of memory>: the header of \"/l.dat\" counts 5 channels, but a channel table "
              "holds at most 4>; the file's 10 bytes could hold <0 records> of 876 bytes>");
    EXPECT_EQ(Marked(msg::TooManyNodes(3)),
              "<<Unable to insert an item>: a tree holds at most 3 nodes>");
}

// A translation may put the places in another order.
TEST(Message, TranslationMayReorderThePlaces) {
    const msg::TMessage m = msg::CannotOpen("/a", std::string("gone"));
    EXPECT_EQ(m.Text([](const char*) { return std::string("%2 -- %1 -- %3"); }),
              "gone -- /a -- %3");
}

TEST(Message, EveryTemplateIsListedOnce) {
    const std::vector<const char*>& all = msg::Templates();
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j) EXPECT_STRNE(all[i], all[j]);
    for (const char* own : {msg::kRangeCheck, msg::kOutOfMemory, msg::kInsertItem,
                            msg::kNotRegularFile, msg::kIsAFolder}) {
        // By text: a literal need not have one address in every file.
        const auto same = [own](const char* t) { return std::string_view(t) == own; };
        EXPECT_NE(std::find_if(all.begin(), all.end(), same), all.end()) << own;
    }
}

}  // namespace
}  // namespace ferrolist
