/*
 * Turns the text of a Drive search query into a predicate over files. compileDriveQuery() splits
 * the text into tokens, and a recursive descent parser builds nested lambdas from them, with "or"
 * binding loosest, then "and", then "not" and brackets, then single terms. The lambdas hold copies
 * of the strings they compare, so the predicate does not depend on the parser or the query text.
 * Syntax errors surface as std::invalid_argument while compiling, before a file is tested.
 */
#include "fakegoogle/FakeDrive.h"

#include <stdexcept>

namespace fakegoogle {

namespace {

using Predicate = std::function<bool(const FakeDriveFile &)>;

// One piece of a query. The kind keeps a quoted 'and' apart from the keyword; text holds a string
// without its quotes and escapes and is empty for End.
struct Token
{
    enum Kind { Word, String, Symbol, End } kind;
    QString text;
};

QList<Token> tokenize(const QString &query)
{
    QList<Token> tokens;
    qsizetype i = 0;
    while (i < query.size()) {
        const QChar c = query[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('\'')) {
            QString text;
            ++i;
            bool closed = false;
            while (i < query.size()) {
                const QChar d = query[i];
                if (d == QLatin1Char('\\')) {
                    // A backslash takes the next character as it is, so 'it\'s' reads as it's. The
                    // character must exist, or the string could not be closed.
                    if (i + 1 >= query.size())
                        throw std::invalid_argument("dangling escape");
                    text += query[i + 1];
                    i += 2;
                } else if (d == QLatin1Char('\'')) {
                    ++i;
                    closed = true;
                    break;
                } else {
                    text += d;
                    ++i;
                }
            }
            if (!closed)
                throw std::invalid_argument("unterminated string");
            tokens.append({Token::String, text});
        } else if (c == QLatin1Char('!') && i + 1 < query.size() && query[i + 1] == '=') {
            // An exclamation mark counts only together with "="; alone it reaches the exception
            // below.
            tokens.append({Token::Symbol, QStringLiteral("!=")});
            i += 2;
        } else if (QStringLiteral("=(){}<>").contains(c)) {
            tokens.append({Token::Symbol, QString(c)});
            ++i;
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
            QString word;
            while (i < query.size() && (query[i].isLetterOrNumber() || query[i] == '_'))
                word += query[i++];
            tokens.append({Token::Word, word});
        } else {
            throw std::invalid_argument("unexpected character in query");
        }
    }
    // The closing token lets the parser tell a finished query from one with text left over.
    tokens.append({Token::End, QString()});
    return tokens;
}

// Reads the tokens from left to right; m_pos only moves forward, so one parser serves one query.
class Parser
{
public:
    explicit Parser(QList<Token> tokens) : m_tokens(std::move(tokens)) {}

    Predicate parseAll()
    {
        Predicate p = orExpr();
        // Without this test, "trashed = false name = 'a'" would compile to its first term and
        // silently drop the rest.
        if (peek().kind != Token::End)
            throw std::invalid_argument("trailing text in query");
        return p;
    }

private:
    const Token &peek() const { return m_tokens[m_pos]; }
    Token next() { return m_tokens[m_pos++]; }
    // Moves on only when the word matches, so a caller can try a keyword and go on with something
    // else. Keywords are case-sensitive.
    bool acceptWord(const char *word)
    {
        if (peek().kind == Token::Word && peek().text == QLatin1String(word)) {
            ++m_pos;
            return true;
        }
        return false;
    }
    void expectSymbol(const char *symbol)
    {
        const Token t = next();
        if (t.kind != Token::Symbol || t.text != QLatin1String(symbol))
            throw std::invalid_argument("expected symbol in query");
    }
    QString expectString()
    {
        const Token t = next();
        if (t.kind != Token::String)
            throw std::invalid_argument("expected a quoted string in query");
        return t.text;
    }

    Predicate orExpr()
    {
        Predicate left = andExpr();
        while (acceptWord("or")) {
            Predicate right = andExpr();
            // The operands are captured by copy, because left is about to be replaced by the
            // lambda that contains its old value. "a or b or c" grows to (a or b) or c.
            left = [left, right](const FakeDriveFile &f) { return left(f) || right(f); };
        }
        return left;
    }

    // Sits below orExpr(), so "a or b and c" means a or (b and c).
    Predicate andExpr()
    {
        Predicate left = unary();
        while (acceptWord("and")) {
            Predicate right = unary();
            left = [left, right](const FakeDriveFile &f) { return left(f) && right(f); };
        }
        return left;
    }

    Predicate unary()
    {
        // Binds to the next operand alone: "not a and b" means (not a) and b. Brackets start again
        // at orExpr() and so can hold a whole expression.
        if (acceptWord("not")) {
            Predicate inner = unary();
            return [inner](const FakeDriveFile &f) { return !inner(f); };
        }
        if (peek().kind == Token::Symbol && peek().text == QLatin1String("(")) {
            ++m_pos;
            Predicate inner = orExpr();
            expectSymbol(")");
            return inner;
        }
        return term();
    }

    Predicate term()
    {
        const Token first = next();
        // A term that starts with a quoted string can only be "'id' in parents". The id is
        // compared literally, so an alias has to be replaced before compiling.
        if (first.kind == Token::String) {
            if (!acceptWord("in") || !acceptWord("parents"))
                throw std::invalid_argument("expected 'in parents'");
            const QString id = first.text;
            return [id](const FakeDriveFile &f) { return f.parents.contains(id); };
        }
        if (first.kind != Token::Word)
            throw std::invalid_argument("expected a field in query");
        if (first.text == QLatin1String("appProperties")) {
            if (!acceptWord("has"))
                throw std::invalid_argument("expected 'has'");
            expectSymbol("{");
            if (!acceptWord("key"))
                throw std::invalid_argument("expected key");
            expectSymbol("=");
            const QString key = expectString();
            // This "and" belongs to the braces and is consumed here, so andExpr() does not take it
            // for a new operand.
            if (!acceptWord("and") || !acceptWord("value"))
                throw std::invalid_argument("expected value");
            expectSymbol("=");
            const QString value = expectString();
            expectSymbol("}");
            return [key, value](const FakeDriveFile &f) {
                // The contains() test matters for an empty value: a missing key would otherwise
                // compare equal to it.
                return f.appProperties.contains(key) && f.appProperties.value(key) == value;
            };
        }
        if (first.text == QLatin1String("trashed")) {
            const Token op = next();
            const Token value = next();
            if (op.kind != Token::Symbol || (op.text != "=" && op.text != "!=")
                || (value.text != "true" && value.text != "false"))
                throw std::invalid_argument("bad trashed term");
            // Reduces the four spellings to one wanted state: "= true" and "!= false" give true,
            // "= false" and "!= true" give false.
            const bool wanted = (value.text == QLatin1String("true")) == (op.text == "=");
            return [wanted](const FakeDriveFile &f) { return f.trashed == wanted; };
        }
        if (first.text == QLatin1String("name") || first.text == QLatin1String("mimeType")) {
            const bool isName = first.text == QLatin1String("name");
            const Token op = next();
            if (op.kind == Token::Word && op.text == QLatin1String("contains")) {
                const QString value = expectString();
                return [isName, value](const FakeDriveFile &f) {
                    return (isName ? f.name : f.mimeType).contains(value);
                };
            }
            if (op.kind != Token::Symbol || (op.text != "=" && op.text != "!="))
                throw std::invalid_argument("bad comparison");
            const QString value = expectString();
            const bool equal = op.text == QLatin1String("=");
            return [isName, value, equal](const FakeDriveFile &f) {
                // Comparing the result with equal turns it round for "!=", so one lambda serves
                // both operators.
                return ((isName ? f.name : f.mimeType) == value) == equal;
            };
        }
        throw std::invalid_argument("unsupported query term");
    }

    QList<Token> m_tokens;
    qsizetype m_pos = 0;
};

} // namespace

std::function<bool(const FakeDriveFile &)> compileDriveQuery(const QString &query)
{
    // A blank query selects every file; the parser itself would reject it for want of a term.
    if (query.trimmed().isEmpty())
        return [](const FakeDriveFile &) { return true; };
    return Parser(tokenize(query)).parseAll();
}

} // namespace fakegoogle
