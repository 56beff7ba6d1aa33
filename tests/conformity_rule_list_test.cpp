#include <gtest/gtest.h>

#include <set>
#include <string>

#include "conformity/decision_rule.h"

namespace dmm {
namespace {

// The lists of rules that the help, the options' messages and the worksheet's choice show all come
// from the one table of rules.
TEST(DecisionRuleLists, ChoicesAndExamples) {
    EXPECT_EQ(decision_rule_choices_text(), "simple, guard, guard:R, rss, dobbert or risk:P");
    const std::vector<std::string> examples = decision_rule_examples();
    EXPECT_EQ(examples,
              (std::vector<std::string>{"simple", "guard", "guard:1.5", "rss", "dobbert", "risk:2"}));
    // The first is the default rule.
    EXPECT_EQ(examples.front(), decision_rule_text(DecisionRule{}));
}

// Every example is a rule the parser reads and writes back unchanged, and together they name every
// kind of rule: a rule added to the table is offered everywhere, and one left out of it is caught here.
TEST(DecisionRuleLists, EveryExampleReadsBackAndEveryKindIsOffered) {
    std::set<DecisionRuleKind> kinds;
    for (const std::string& example : decision_rule_examples()) {
        const DecisionRule rule = parse_decision_rule(example);
        EXPECT_EQ(decision_rule_text(rule), example == "guard" ? "guard:1" : example);
        kinds.insert(rule.kind);
    }
    EXPECT_EQ(kinds, (std::set<DecisionRuleKind>{DecisionRuleKind::simple, DecisionRuleKind::guard,
                                                 DecisionRuleKind::rss, DecisionRuleKind::dobbert,
                                                 DecisionRuleKind::risk}));
}

}  // namespace
}  // namespace dmm
