#include "conformity/decision_rule.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "calculator/number_text.h"
#include "specifications/errors.h"
#include "text/ascii.h"
#include "text/text_format.h"

namespace dmm {
namespace {

// Every rule the user may name, in the order the lists of choices give them; the first is the default.
// A rule's parameter: none, one that may be left out (guard: R = 1), or one that must be written (risk).
enum class Parameter { none, optional, required };
struct RuleEntry {
    std::string_view name;
    DecisionRuleKind kind;
    Parameter parameter = Parameter::none;
    std::string_view placeholder = {};  // the parameter's letter in the lists of choices
    std::string_view example = {};      // a typical value, in the examples and the messages
    double default_parameter = 0.0;     // where the parameter is left out
};
constexpr std::array<RuleEntry, 5> kRules = {{
    {"simple", DecisionRuleKind::simple},
    {"guard", DecisionRuleKind::guard, Parameter::optional, "R", "1.5", 1.0},
    {"rss", DecisionRuleKind::rss},
    {"dobbert", DecisionRuleKind::dobbert},
    {"risk", DecisionRuleKind::risk, Parameter::required, "P", "2"},
}};

const RuleEntry& entry_of(DecisionRuleKind kind) {
    for (const RuleEntry& entry : kRules) {
        if (entry.kind == kind) return entry;
    }
    return kRules.front();
}

// The ways to write each rule, in the table's order: its bare name unless the parameter is required,
// then the name with the parameter (its placeholder, or with examples its typical value).
std::vector<std::string> rule_forms(bool examples) {
    std::vector<std::string> forms;
    for (const RuleEntry& entry : kRules) {
        if (entry.parameter != Parameter::required) forms.emplace_back(entry.name);
        if (entry.parameter != Parameter::none) {
            forms.push_back(std::string(entry.name) + ':' +
                            std::string(examples ? entry.example : entry.placeholder));
        }
    }
    return forms;
}

std::string_view trim_ascii_blanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The shortest decimal that reads back to the same double.
std::string shortest_text(double value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

bool guard_factor_is_valid(double factor) { return std::isfinite(factor) && factor >= 0.0; }
bool risk_percent_is_valid(double percent) { return percent > 0.0 && percent < 100.0; }

// Both the parser and the check of a rule built in code name the text the rule came from.
[[noreturn]] void refuse_parameter(DecisionRuleKind kind, std::string_view text) {
    const RuleEntry& entry = entry_of(kind);
    const std::string example = std::string(entry.name) + ':' + std::string(entry.example);
    if (kind == DecisionRuleKind::guard) {
        throw InvalidValueError("The guard factor of the decision rule " + quoted(text) +
                                " must be a number of zero or more, for example " + example + ".");
    }
    throw InvalidValueError("The risk of the decision rule " + quoted(text) +
                            " must be a percentage above 0 and below 100, for example " + example + ".");
}

bool parameter_is_valid(const DecisionRule& rule) {
    if (rule.kind == DecisionRuleKind::guard) return guard_factor_is_valid(rule.parameter);
    if (rule.kind == DecisionRuleKind::risk) return risk_percent_is_valid(rule.parameter);
    return true;
}

std::optional<double> read_number(std::string_view text) {
    try {
        return parse_number(text, "parameter");
    } catch (const InvalidValueError&) {
        return std::nullopt;
    }
}

}  // namespace

DecisionRule parse_decision_rule(std::string_view text) {
    const std::string_view trimmed = trim_ascii_blanks(text);
    const std::size_t colon = trimmed.find(':');
    const std::string_view name = trimmed.substr(0, colon);
    const RuleEntry* found = nullptr;
    for (const RuleEntry& entry : kRules) {
        if (equals_ignoring_ascii_case(trim_ascii_blanks(name), entry.name)) found = &entry;
    }
    if (found == nullptr) {
        throw InvalidValueError("Unknown decision rule " + quoted(trimmed) +
                                ". Available decision rules: " + join(rule_forms(false), ", ") + ".");
    }

    DecisionRule rule{.kind = found->kind, .parameter = found->default_parameter};
    if (colon == std::string_view::npos) {
        if (found->parameter == Parameter::required) {
            throw InvalidValueError("The decision rule " + quoted(trimmed) +
                                    " needs a percentage, for example " + std::string(found->name) + ':' +
                                    std::string(found->example) + ".");
        }
        return rule;
    }
    if (found->parameter == Parameter::none) {
        throw InvalidValueError("The decision rule " + quoted(trimmed) + " takes no parameter; write " +
                                std::string(found->name) + ".");
    }
    const std::optional<double> parameter = read_number(trimmed.substr(colon + 1));
    if (!parameter) refuse_parameter(rule.kind, trimmed);
    rule.parameter = *parameter;
    if (!parameter_is_valid(rule)) refuse_parameter(rule.kind, trimmed);
    return rule;
}

Statement parse_statement(std::string_view text) {
    const std::string_view trimmed = trim_ascii_blanks(text);
    if (equals_ignoring_ascii_case(trimmed, "binary")) return Statement::binary;
    if (equals_ignoring_ascii_case(trimmed, "non-binary")) return Statement::non_binary;
    throw InvalidValueError("Unknown statement " + quoted(trimmed) +
                            ". Available statements: binary, non-binary.");
}

void validate_decision_rule(const DecisionRule& rule) {
    if (!parameter_is_valid(rule)) refuse_parameter(rule.kind, decision_rule_text(rule));
}

std::string decision_rule_choices_text() {
    std::vector<std::string> forms = rule_forms(false);
    const std::string last = std::move(forms.back());
    forms.pop_back();
    return join(forms, ", ") + " or " + last;
}

std::vector<std::string> decision_rule_examples() { return rule_forms(true); }

std::string decision_rule_text(const DecisionRule& rule) {
    const RuleEntry& entry = entry_of(rule.kind);
    std::string text(entry.name);
    if (entry.parameter != Parameter::none) {
        text += ':';
        text += shortest_text(rule.parameter);
    }
    return text;
}

std::string_view statement_text(Statement statement) {
    return statement == Statement::non_binary ? "non-binary" : "binary";
}

std::string_view decision_text(Decision decision) {
    switch (decision) {
        case Decision::pass:
            return "PASS";
        case Decision::conditional_pass:
            return "CONDITIONAL PASS";
        case Decision::conditional_fail:
            return "CONDITIONAL FAIL";
        case Decision::fail:
            break;
    }
    return "FAIL";
}

std::string decision_rule_explanation(const DecisionRule& rule) {
    switch (rule.kind) {
        case DecisionRuleKind::simple:
            break;
        case DecisionRuleKind::guard:
            return "Guarded acceptance: the tolerance limits moved inwards by " +
                   shortest_text(rule.parameter) + " times the expanded uncertainty U of the measurement.";
        case DecisionRuleKind::rss:
            return "Root-sum-square guard band: the tolerance limits scaled by √(1 − 1/TUR²); "
                   "nothing passes at a TUR of 1:1 or less.";
        case DecisionRuleKind::dobbert:
            return "Managed-risk guard band: the tolerance limits moved inwards by M·U, M = 1.04 − "
                   "exp(0.38·ln TUR − 0.54) and never below 0, which holds the false-accept risk near 2 % "
                   "or below.";
        case DecisionRuleKind::risk:
            return "Risk-based acceptance: the widest limits at which the probability that the meter "
                   "is out of tolerance stays at or below " +
                   shortest_text(rule.parameter) + " %.";
    }
    return "Simple acceptance: the tolerance limits themselves; the uncertainty is reported but "
           "does not move them.";
}

}  // namespace dmm
