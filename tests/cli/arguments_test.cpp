/*
 * Tests the command-line parser: ParseArguments turns a list of words into a TArguments holding
 * the command, its switches and its values, or throws a TUsageError carrying a message and the
 * command whose usage it shows. The single tests check lines the parser accepts: options in any
 * order, the "--name value" and "--name=value" forms, values that begin with a dash or hold '=', a
 * repeatable --group, and help or version given after a command. The parameterised suite lists
 * lines the parser refuses, each with its exact message and command. The last tests check the text
 * that UsageText, HelpText and VersionText return.
 */
#include "arguments.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace ferrolist::cli {
namespace {

using Args = std::vector<std::string>;

// Options after the command come in any order, and the spaced and '=' forms fill the same fields;
// --json on show is a switch, so it takes no word after it.
TEST(Arguments, ShowTakesDatTreeAndJsonInAnyOrder) {
    const TArguments a = ParseArguments({"show", "--json", "--tree", "b.tree", "--dat=a.dat"});
    EXPECT_EQ(a.command, TCommand::Show);
    EXPECT_TRUE(a.json);
    EXPECT_EQ(a.dat, "a.dat");
    EXPECT_EQ(a.tree, "b.tree");
    // An input not given tests false, while one given compares equal to its text.
    EXPECT_FALSE(a.dvb);
    EXPECT_FALSE(a.help);
}

TEST(Arguments, ConvertTakesOutAndSelect) {
    const TArguments a =
        ParseArguments({"convert", "--dat", "a.dat", "--out", "x.dvb", "--select", "0,2-3"});
    EXPECT_EQ(a.command, TCommand::Convert);
    EXPECT_EQ(a.out, "x.dvb");
    // The selection is kept as the text given, "0,2-3", and is not expanded into a list here.
    EXPECT_EQ(a.select, "0,2-3");
    EXPECT_FALSE(a.tree);
}

// --json is a switch of show and check, and names the JSON file of tree.
TEST(Arguments, TreeTakesItsJsonFromAFile) {
    // On tree, --json takes the next word as its FILE, so "-" lands in jsonFile and the json
    // switch stays false.
    const TArguments a =
        ParseArguments({"tree", "--json", "-", "--dat", "a.dat", "--out", "-", "--quiet"});
    EXPECT_EQ(a.command, TCommand::Tree);
    EXPECT_EQ(a.jsonFile, "-");
    EXPECT_FALSE(a.json);
    EXPECT_EQ(a.out, "-");
    EXPECT_TRUE(a.quiet);
    const TArguments again =
        ParseArguments({"tree", "--dat", "a.dat", "--tree=b.tree", "--out", "c.tree"});
    EXPECT_EQ(again.tree, "b.tree");
    // Given --tree instead, jsonFile holds nothing.
    EXPECT_FALSE(again.jsonFile);
    // On show, a --json at the very end of the line is still the switch and needs no value.
    EXPECT_TRUE(ParseArguments({"show", "--dat", "a.dat", "--json"}).json);
}

TEST(Arguments, AValueMayHoldAnEqualsSign) {
    // Only the first '=' splits the name from the value, so "--dat=a=b.dat" gives dat "a=b.dat".
    EXPECT_EQ(ParseArguments({"check", "--dat=a=b.dat"}).dat, "a=b.dat");
}

TEST(Arguments, AValueMayBeginWithADash) {
    // "-" passes through as it is: it is for whatever reads the file to say
    // what it means.
    const TArguments a = ParseArguments({"show", "--dat", "-x.dat", "--tree", "-"});
    EXPECT_EQ(a.dat, "-x.dat");
    EXPECT_EQ(a.tree, "-");
    // A word that only looks like an option is taken as the value; the usage cases show that a
    // known option, in either form, or "--" in that place is refused instead.
    EXPECT_EQ(ParseArguments({"check", "--dat", "--unknown-looking"}).dat, "--unknown-looking");
    // The '=' form takes anything, an option's name too.
    EXPECT_EQ(ParseArguments({"check", "--dat=--tree"}).dat, "--tree");
    // A lone "-" is a value like any other.
    EXPECT_EQ(ParseArguments({"check", "--dat", "-"}).dat, "-");
}

TEST(Arguments, TheEndOfTheOptionsMayCloseTheLine) {
    // A "--" with nothing after it ends the options and leaves the values read before it as they
    // are.
    const TArguments a = ParseArguments({"check", "--dat", "a.dat", "--json", "--"});
    EXPECT_EQ(a.dat, "a.dat");
    EXPECT_TRUE(a.json);
}

// Unlike the other options, --group may repeat: each one is kept in order, duplicates included,
// and its '=' form takes a name beginning with a dash.
TEST(Arguments, GroupsAccumulateInTheirOrder) {
    const TArguments a =
        ParseArguments({"convert", "--dat", "a", "--tree", "t", "--out", "b", "--group", "News",
                        "--select", "0", "--group=-Radio-", "--group", "News", "--quiet"});
    EXPECT_EQ(a.groups, (std::vector<std::string>{"News", "-Radio-", "News"}));
    EXPECT_EQ(a.select, "0");
    EXPECT_TRUE(a.quiet);
    // quiet is false unless --quiet is given.
    EXPECT_FALSE(ParseArguments({"convert", "--dat", "a", "--out", "b"}).quiet);
}

TEST(Arguments, HelpAndVersionWinAfterACommand) {
    // --help, -h and --version are accepted with no command, though any other option before the
    // command is refused.
    EXPECT_TRUE(ParseArguments({"--help"}).help);
    EXPECT_TRUE(ParseArguments({"-h"}).help);
    EXPECT_TRUE(ParseArguments({"--version"}).version);
    // Even where the rest would be a usage error.
    const TArguments help = ParseArguments({"convert", "--bogus", "--help"});
    EXPECT_TRUE(help.help);
    // The command is still recorded, so the help shown can be the one for convert.
    EXPECT_EQ(help.command, TCommand::Convert);
    const TArguments version = ParseArguments({"check", "--version"});
    EXPECT_TRUE(version.version);
    EXPECT_EQ(version.command, TCommand::Check);
}

// One refused line: what labels the case, and message must equal the error's what() exactly.
struct UsageCase {
    const char* what;
    Args args;
    TCommand command;  // whose usage the error shows
    std::string message;
};

// Lets gtest print a failing case by its label instead of its bytes.
std::ostream& operator<<(std::ostream& os, const UsageCase& c) { return os << c.what; }

class ArgumentUsageError : public ::testing::TestWithParam<UsageCase> {};

TEST_P(ArgumentUsageError, IsRefusedWithItsMessage) {
    const UsageCase& c = GetParam();
    // If the parser accepts the line, FAIL ends the test. An exception of another type is not
    // caught here, and gtest reports it as an error.
    try {
        ParseArguments(c.args);
        FAIL() << c.what << ": accepted";
    } catch (const TUsageError& e) {
        EXPECT_EQ(e.what(), c.message) << c.what;
        EXPECT_EQ(e.Command(), c.command) << c.what;
    }
}

// When an option comes before the command, the error names the command found later, as in "--json
// show". An unknown option is reported first and names no command, as in "--verbose show". Before
// tree, --json is explained in its FILE form. After "--" every word is an operand, --help too.
// --quiet may not repeat, though --group may. An empty value is refused for each option that takes
// one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentUsageError,
    ::testing::Values(
        UsageCase{"nothing", {}, TCommand::None, "no command given"},
        UsageCase{"unknown command", {"dump"}, TCommand::None, "unknown command 'dump'"},
        UsageCase{"option before the command",
                  {"--json", "show", "--dat", "a"},
                  TCommand::Show,
                  "--json goes after the command, as in 'ferrolist-cli show --json'"},
        UsageCase{"option with its value before the command",
                  {"--dat=a.dat"},
                  TCommand::None,
                  "--dat goes after the command, as in 'ferrolist-cli COMMAND --dat FILE'"},
        UsageCase{"unknown option before the command",
                  {"--verbose", "show"},
                  TCommand::None,
                  "unknown option '--verbose'"},
        UsageCase{"unknown option",
                  {"show", "--dat", "a", "--verbose"},
                  TCommand::Show,
                  "unknown option '--verbose'"},
        UsageCase{"option of another command",
                  {"show", "--dat", "a", "--out", "b"},
                  TCommand::Show,
                  "show does not take --out"},
        UsageCase{"json on convert",
                  {"convert", "--dat", "a", "--out", "b", "--json"},
                  TCommand::Convert,
                  "convert does not take --json"},
        UsageCase{"stray word", {"show", "a.dat"}, TCommand::Show, "unexpected argument 'a.dat'"},
        UsageCase{
            "value missing at the end", {"show", "--dat"}, TCommand::Show, "--dat needs a FILE"},
        UsageCase{"value missing before an option",
                  {"show", "--dat", "--json"},
                  TCommand::Show,
                  "--dat needs a FILE"},
        UsageCase{"value missing before an option with its value",
                  {"show", "--dat", "--tree=b"},
                  TCommand::Show,
                  "--dat needs a FILE"},
        UsageCase{"value missing before the end of the options",
                  {"show", "--dat", "--", "a"},
                  TCommand::Show,
                  "--dat needs a FILE"},
        UsageCase{"an operand after the end of the options",
                  {"show", "--dat", "a", "--", "--json"},
                  TCommand::Show,
                  "unexpected argument '--json'"},
        UsageCase{"help after the end of the options is an operand",
                  {"show", "--dat", "a", "--", "--help"},
                  TCommand::Show,
                  "unexpected argument '--help'"},
        UsageCase{
            "empty group", {"convert", "--group="}, TCommand::Convert, "--group needs a NAME"},
        UsageCase{"group without a tree",
                  {"convert", "--dat", "a", "--out", "b", "--group", "News"},
                  TCommand::Convert,
                  "--group needs --tree FILE: groups are in it"},
        UsageCase{"quiet twice",
                  {"convert", "--dat", "a", "--out", "b", "--quiet", "--quiet"},
                  TCommand::Convert,
                  "--quiet given twice"},
        UsageCase{"quiet on show",
                  {"show", "--dat", "a", "--quiet"},
                  TCommand::Show,
                  "show does not take --quiet"},
        UsageCase{"group on show",
                  {"show", "--dat", "a", "--group", "x"},
                  TCommand::Show,
                  "show does not take --group"},
        UsageCase{"empty value", {"show", "--dat="}, TCommand::Show, "--dat needs a FILE"},
        UsageCase{"empty select",
                  {"convert", "--dat", "a", "--out", "b", "--select", ""},
                  TCommand::Convert,
                  "--select needs a LIST"},
        UsageCase{"option twice",
                  {"show", "--dat", "a", "--dat", "b"},
                  TCommand::Show,
                  "--dat given twice"},
        UsageCase{"switch twice",
                  {"show", "--dat", "a", "--json", "--json"},
                  TCommand::Show,
                  "--json given twice"},
        UsageCase{"switch with a value",
                  {"show", "--dat", "a", "--json=yes"},
                  TCommand::Show,
                  "--json takes no value"},
        UsageCase{"show without input",
                  {"show", "--json"},
                  TCommand::Show,
                  "show needs --dat FILE or --dvb FILE"},
        UsageCase{"show with both inputs",
                  {"show", "--dat", "a", "--dvb", "b"},
                  TCommand::Show,
                  "give either --dat or --dvb, not both"},
        UsageCase{"tree with dvb",
                  {"show", "--dvb", "a", "--tree", "b"},
                  TCommand::Show,
                  "--tree goes with --dat, not with --dvb"},
        UsageCase{"tree alone",
                  {"show", "--tree", "b"},
                  TCommand::Show,
                  "show needs --dat FILE or --dvb FILE"},
        UsageCase{"convert without dat",
                  {"convert", "--out", "b"},
                  TCommand::Convert,
                  "convert needs --dat FILE"},
        UsageCase{"convert without out",
                  {"convert", "--dat", "a"},
                  TCommand::Convert,
                  "convert needs --out FILE"},
        UsageCase{"check without dat",
                  {"check", "--tree", "a"},
                  TCommand::Check,
                  "check needs --dat FILE"},
        UsageCase{"tree without dat",
                  {"tree", "--json", "a", "--out", "b"},
                  TCommand::Tree,
                  "tree needs --dat FILE"},
        UsageCase{"tree without json or tree",
                  {"tree", "--dat", "a", "--out", "b"},
                  TCommand::Tree,
                  "tree needs --json FILE or --tree FILE"},
        UsageCase{"tree with json and tree",
                  {"tree", "--dat", "a", "--json", "j", "--tree", "t", "--out", "b"},
                  TCommand::Tree,
                  "give either --json or --tree, not both"},
        UsageCase{"tree without out",
                  {"tree", "--dat", "a", "--json", "j"},
                  TCommand::Tree,
                  "tree needs --out FILE"},
        UsageCase{"tree's json without its file",
                  {"tree", "--dat", "a", "--json", "--out", "b"},
                  TCommand::Tree,
                  "--json needs a FILE"},
        UsageCase{"json with a value on show",
                  {"show", "--dat", "a", "--json=x"},
                  TCommand::Show,
                  "--json takes no value"},
        UsageCase{"select on tree",
                  {"tree", "--dat", "a", "--json", "j", "--out", "b", "--select", "all"},
                  TCommand::Tree,
                  "tree does not take --select"},
        UsageCase{"json before the tree command",
                  {"--json", "tree"},
                  TCommand::Tree,
                  "--json goes after the command, as in 'ferrolist-cli tree --json FILE'"}));

// The usage of check is exactly one line. The usage for no command holds a line for each command,
// and show has two of them, one for --dat and one for --dvb.
TEST(Arguments, UsageTextOfACommandShowsOnlyItsLines) {
    EXPECT_EQ(UsageText(TCommand::Check),
              "Usage: ferrolist-cli check --dat FILE [--tree FILE] [--json]\n");
    const std::string all = UsageText(TCommand::None);
    for (const char* command :
         {"show --dat", "show --dvb", "convert --dat", "check --dat", "tree --dat"}) {
        EXPECT_NE(all.find(command), std::string::npos) << command;
    }
}

TEST(Arguments, EveryHelpListsTheExitStatuses) {
    for (TCommand c :
         {TCommand::None, TCommand::Show, TCommand::Convert, TCommand::Check, TCommand::Tree}) {
        const std::string help = HelpText(c);
        // rfind from position 0 returns 0 only when the help begins with that command's usage
        // text.
        EXPECT_EQ(help.rfind(UsageText(c), 0), 0u) << CommandName(c);
        // Statuses 0 to 2 are matched by the padded digit alone, and status 3 by its description
        // as well.
        for (const char* status : {"  0  ", "  1  ", "  2  ", "  3  check found something"}) {
            EXPECT_NE(help.find(status), std::string::npos) << CommandName(c) << status;
        }
    }
}

TEST(Arguments, VersionIsTheProgramsVersion) {
    // The whole text is compared, the version line and the licence line together, each ending in a
    // newline.
    EXPECT_EQ(VersionText(),
              "ferrolist-cli 1.2.1.204\n"
              "Copyright (c) 2026 The Ferrolist authors. Released under the MIT License.\n");
}

}  // namespace
}  // namespace ferrolist::cli
