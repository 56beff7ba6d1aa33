#pragma once

// Decision rules, statements of conformity and decisions: the names the user types and the texts that
// show them. Rule and statement names are parsed here and nowhere else.

#include <string>
#include <string_view>
#include <vector>

namespace dmm {

enum class DecisionRuleKind {
    simple,   // no guard band: the engine's own verdict
    guard,    // w = R·U
    rss,      // acceptance limit a·sqrt(1 − 1/TUR²)
    dobbert,  // w = M·U, M = 1.04 − exp(0.38·ln TUR − 0.54), at least 0
    risk,     // the widest acceptance limit whose specific false-accept risk is at most P percent
};

struct DecisionRule {
    DecisionRuleKind kind = DecisionRuleKind::simple;
    // R for guard (zero or more, 1 when not written), P in percent for risk (above 0, below 100);
    // unused by the other rules.
    double parameter = 0.0;

    friend bool operator==(const DecisionRule&, const DecisionRule&) = default;
};

enum class Statement { binary, non_binary };

enum class Decision { pass, conditional_pass, conditional_fail, fail };

// "simple", "guard", "guard:R", "rss", "dobbert" or "risk:P", in any ASCII case, blanks around ignored;
// R and P are read like any typed number. InvalidValueError naming the text and the choices otherwise.
DecisionRule parse_decision_rule(std::string_view text);
// "binary" or "non-binary", in any ASCII case, blanks around ignored.
Statement parse_statement(std::string_view text);

// The rules as the lists of choices give them, from the one table of rules, the default first:
std::string decision_rule_choices_text();  // "simple, guard, guard:R, rss, dobbert or risk:P"
std::vector<std::string>
decision_rule_examples();  // "simple", "guard", "guard:1.5", "rss", "dobbert", "risk:2"

// InvalidValueError when the parameter is out of its interval (a rule built in code rather than parsed).
void validate_decision_rule(const DecisionRule& rule);

// The text that parse_decision_rule reads back to the same rule: "simple", "guard:1.5", "risk:2", ...
std::string decision_rule_text(const DecisionRule& rule);
std::string_view statement_text(Statement statement);  // "binary", "non-binary"
std::string_view decision_text(Decision decision);     // "PASS", "CONDITIONAL PASS", ...

// One plain-English sentence on what the rule does.
std::string decision_rule_explanation(const DecisionRule& rule);

// PASS and CONDITIONAL PASS accept the meter; CONDITIONAL FAIL and FAIL reject it.
constexpr bool accepts(Decision decision) {
    return decision == Decision::pass || decision == Decision::conditional_pass;
}

}  // namespace dmm
