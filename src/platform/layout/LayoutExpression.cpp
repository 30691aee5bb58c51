/*
 * Evaluates the integer expressions inside "{...}" while reading them, with no tree or token list
 * in between. expandText copies the plain text and hands each braced piece to evaluate, which
 * makes a parser for that piece alone. Precedence comes from the call chain: sum calls product,
 * product calls unary, and unary reads a literal, a name or a parenthesised sum. They share the
 * cursor m_pos, and when one of them returns false, m_error is set and the whole parse is given
 * up.
 */
#include "platform/layout/LayoutExpression.h"

#include <cctype>
#include <limits>

namespace spotdiff {

namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// A text quoted in a message, cut short when long: a hostile text must not make a hostile log.
std::string quote(std::string_view text)
{
    constexpr size_t kMax = 60;
    if (text.size() <= kMax)
        return "\"" + std::string(text) + "\"";
    return "\"" + std::string(text.substr(0, kMax)) + "...\" (" + std::to_string(text.size()) + " characters)";
}

} // namespace

Result<long long> LayoutExpression::evaluate(std::string_view text, const LayoutVars& vars)
{
    LayoutExpression parser(text, vars);
    long long value = 0;
    if (parser.sum(value)) {
        parser.skip();
        // A complete expression can still leave text over: "2n" reads as the literal 2 and then
        // fails on "n".
        if (parser.m_pos == text.size())
            return Result<long long>::success(value);
        parser.fail("unexpected " + quote(text.substr(parser.m_pos)));
    }
    return Result<long long>::failure(parser.m_error);
}

bool LayoutExpression::fail(std::string message)
{
    // The first failure is kept, since it is the one nearest the cause. The result is false so
    // that a caller can return fail(...) directly.
    if (m_error.empty())
        m_error = std::move(message);
    return false;
}

void LayoutExpression::skip()
{
    while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
        ++m_pos;
}

// Blanks are consumed even when c is not found, which is harmless because the next read would skip
// them too.
bool LayoutExpression::eat(char c)
{
    skip();
    if (m_pos < m_text.size() && m_text[m_pos] == c) {
        ++m_pos;
        return true;
    }
    return false;
}

bool LayoutExpression::sum(long long& out)
{
    if (!product(out))
        return false;
    // Folding each operand into out at once groups from the left: 10-4-3 gives 6, then 3.
    for (;;) {
        bool plus = eat('+');
        if (!plus && !eat('-'))
            return true;
        long long rhs = 0;
        if (!product(rhs))
            return false;
        bool overflow = plus ? __builtin_add_overflow(out, rhs, &out) : __builtin_sub_overflow(out, rhs, &out);
        if (overflow)
            return fail("the result is out of range");
    }
}

bool LayoutExpression::product(long long& out)
{
    if (!unary(out))
        return false;
    for (;;) {
        char op = 0;
        for (char c : {'*', '/', '%'})
            if (eat(c)) {
                op = c;
                break;
            }
        if (!op)
            return true;
        long long rhs = 0;
        if (!unary(rhs))
            return false;
        if (op == '*') {
            if (__builtin_mul_overflow(out, rhs, &out))
                return fail("the result is out of range");
            continue;
        }
        if (rhs == 0)
            return fail("division by zero");
        // The smallest integer divided by -1 has no representable quotient (and % of it traps too).
        if (rhs == -1 && out == std::numeric_limits<long long>::min())
            return fail("the result is out of range");
        // Division truncates toward zero and the remainder takes the sign of the dividend: -7/2
        // parses as (-7)/2 and gives -3, and -7%2 gives -1.
        out = op == '/' ? out / rhs : out % rhs;
    }
}

bool LayoutExpression::unary(long long& out)
{
    // The operand itself takes a level, so 31 minus signs before a number pass and 32 fail.
    if (++m_depth > kMaxDepth)
        return fail("nested deeper than " + std::to_string(kMaxDepth));
    bool ok;
    if (eat('-')) {
        ok = unary(out);
        // Negating the smallest integer would overflow. It can arrive from a variable or from a
        // parenthesised sum such as (-9223372036854775807-1).
        if (ok && out == std::numeric_limits<long long>::min())
            ok = fail("the result is out of range");
        else if (ok)
            out = -out;
    } else if (eat('(')) {
        ok = sum(out) && (eat(')') || fail("missing \")\""));
    } else {
        skip();
        if (m_pos < m_text.size() && isDigit(m_text[m_pos]))
            ok = literal(out);
        else
            ok = name(out);
    }
    --m_depth;
    return ok;
}

bool LayoutExpression::literal(long long& out)
{
    size_t start = m_pos;
    out = 0;
    bool overflow = false;
    while (m_pos < m_text.size() && isDigit(m_text[m_pos])) {
        long long digit = m_text[m_pos] - '0';
        // Once overflow is set the arithmetic stops, but the digits are still consumed so that the
        // message can quote the whole number.
        overflow = overflow || __builtin_mul_overflow(out, 10LL, &out) || __builtin_add_overflow(out, digit, &out);
        ++m_pos;
    }
    if (overflow)
        return fail("the number " + quote(m_text.substr(start, m_pos - start)) + " is out of range");
    return true;
}

bool LayoutExpression::name(long long& out)
{
    size_t start = m_pos;
    while (m_pos < m_text.size() && isNameChar(m_text[m_pos]))
        ++m_pos;
    if (start == m_pos)
        return fail("expected a number or a name");
    std::string found(m_text.substr(start, m_pos - start));
    auto it = m_vars.find(found);
    if (it == m_vars.end())
        return fail("unknown name " + quote(found));
    out = it->second;
    return true;
}

Result<std::string> expandText(const std::string& text, const LayoutVars& vars)
{
    if (text.find('{') == std::string::npos)
        return Result<std::string>::success(text);
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t open = text.find('{', pos);
        if (open == std::string::npos) {
            out.append(text, pos, std::string::npos);
            break;
        }
        // Braces do not nest: the first "}" after the "{" ends the expression.
        size_t close = text.find('}', open);
        if (close == std::string::npos)
            return Result<std::string>::failure("\"{\" without \"}\" in " + quote(text));
        out.append(text, pos, open - pos);
        auto value = LayoutExpression::evaluate(std::string_view(text).substr(open + 1, close - open - 1), vars);
        if (!value.ok())
            return Result<std::string>::failure(value.error() + " in " + quote(text));
        out += std::to_string(value.value());
        // Scanning resumes after the "}", so an inserted value is not expanded again. With i = 2,
        // "row {i+1}" becomes "row 3"; a "}" outside an expression is copied as it is.
        pos = close + 1;
    }
    return Result<std::string>::success(out);
}

} // namespace spotdiff
