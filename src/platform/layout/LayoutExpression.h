#pragma once
// The integer expressions of a layout's "{expr}" texts: + - * / %, unary minus, parentheses,
// decimal literals and the names of the repeat variables. Evaluation is total: a literal out of
// range, an overflow, a division by zero (or of the smallest integer by -1) and nesting deeper
// than kMaxDepth are errors, never undefined behaviour or a deep recursion.
#include "platform/Result.h"

#include <map>
#include <string>
#include <string_view>

namespace spotdiff {

using LayoutVars = std::map<std::string, long long>;

class LayoutExpression {
public:
    static constexpr int kMaxDepth = 32; // parentheses and unary minus signs inside one another

    // The value of one expression (the text between the braces).
    static Result<long long> evaluate(std::string_view text, const LayoutVars& vars);

private:
    LayoutExpression(std::string_view text, const LayoutVars& vars) : m_text(text), m_vars(vars) {}
    bool sum(long long& out);
    bool product(long long& out);
    bool unary(long long& out);
    bool literal(long long& out);
    bool name(long long& out);
    void skip();
    bool eat(char c);
    bool fail(std::string message);

    std::string_view m_text;
    const LayoutVars& m_vars;
    size_t m_pos = 0;
    int m_depth = 0;
    std::string m_error;
};

// Replaces each "{expr}" in text by the value of expr over the variables. A bad expression is an
// error that quotes the text.
Result<std::string> expandText(const std::string& text, const LayoutVars& vars);

} // namespace spotdiff
