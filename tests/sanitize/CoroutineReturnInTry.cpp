// Does g++ 12 get `co_return` inside a `try` block right over QCoro's task type?
//
// Every shape the program uses is run here, each with a suspension before the return (the
// resumption comes from the event loop, as in the program) and each both on the plain path and
// on the path where the awaited work throws into the `catch`. Every value the coroutines hold
// counts its own constructions and destructions and checks on destruction that it is still
// alive, so a local destroyed twice, a result lost or a copy left behind fails the run; under
// AddressSanitizer a double free or a use after free stops it as well. The same source is built
// several times by tests/sanitize/CMakeLists.txt: at -O0, at -O2, with the build type's own
// flags, and with AddressSanitizer (the sanitizer build instruments all of them).
// Exits 0 when every shape holds; prints each failed shape and exits 1 otherwise.
//
// With `--lambda-in-await=faulty|sound` it runs instead, in a child process, the one shape g++
// 12 is known to get wrong: a lambda with captures written inside a `co_await` expression. Under
// g++ the harness sees that fault (the lambda is destroyed twice: a crash or a failed shape),
// which shows it would see one in the `try` shapes too; the argument says which outcome the
// build's compiler must give, and the run exits 0 when it does.
#include <QCoreApplication>
#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

int g_alive = 0;
int g_failures = 0;
bool g_doubleDestroyed = false;

// A value that knows whether it is alive: heap storage (so a double free is a real one for
// AddressSanitizer) and a mark checked and cleared by the destructor.
struct Tracked {
    static constexpr unsigned kAlive = 0xA11CEu;
    unsigned mark = kAlive;
    std::string text;

    explicit Tracked(std::string t) : text(std::move(t)) { ++g_alive; }
    Tracked(const Tracked &o) : text(o.text) { ++g_alive; }
    Tracked(Tracked &&o) noexcept : text(std::move(o.text)) { ++g_alive; }
    Tracked &operator=(const Tracked &) = default;
    Tracked &operator=(Tracked &&) noexcept = default;
    ~Tracked()
    {
        if (mark != kAlive)
            g_doubleDestroyed = true;
        mark = 0;
        --g_alive;
    }
};

struct Found {
    int index;
    Tracked row;
};

// Suspends and is resumed from the event loop on its next turn.
struct NextTurn {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const
    {
        QMetaObject::invokeMethod(qApp, [h] { h.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

// Kept out of line so the optimiser cannot see whether the work throws.
[[gnu::noinline]] void maybeThrow(bool fail)
{
    if (fail)
        throw std::runtime_error("the awaited work failed");
}

QCoro::Task<Tracked> work(bool fail, std::string text)
{
    Tracked local(text + "-work");
    co_await NextTurn{};
    maybeThrow(fail);
    co_return local;
}

QCoro::Task<void> workVoid(bool fail, Tracked held)
{
    co_await NextTurn{};
    maybeThrow(fail);
    (void)held;
}

// Task<void>: `co_return;` right after the awaited call inside `try`, the catch either rethrows
// or falls through to a second path (the repository's append).
QCoro::Task<void> voidReturnInTry(bool fail, Tracked arg, int *path)
{
    Tracked before("before");
    std::exception_ptr lost;
    try {
        Tracked inside("inside");
        co_await workVoid(fail, Tracked(arg.text + inside.text));
        *path = 1;
        co_return;
    } catch (...) {
        lost = std::current_exception();
    }
    Tracked after("after");
    co_await NextTurn{};
    *path = 2;
}

// Task<T>: a named local returned inside `try`.
QCoro::Task<std::optional<Tracked>> localReturnInTry(bool fail, Tracked arg)
{
    Tracked before("before");
    try {
        Tracked result = co_await work(fail, arg.text);
        Tracked other("other");
        co_return result;
    } catch (const std::exception &) {
        Tracked fallback("fallback");
        (void)fallback;
    }
    co_return std::nullopt;
}

// Task<T>: the awaited result returned directly (`co_return co_await …;`) inside `try`.
QCoro::Task<Tracked> awaitReturnInTry(bool fail, Tracked arg)
{
    try {
        Tracked inside("inside");
        co_return co_await work(fail, arg.text + inside.text);
    } catch (...) {
        co_return Tracked("caught");
    }
}

// Task<T>: an aggregate built from locals returned inside `try` within a loop.
QCoro::Task<std::optional<Found>> loopReturnInTry(bool fail, QStringList rows)
{
    std::vector<Tracked> seen;
    for (int i = 0; i < rows.size(); ++i) {
        try {
            Tracked row = co_await work(fail && i == 1, rows.at(i).toStdString());
            seen.push_back(row);
            if (i == 1)
                co_return Found{i, row};
        } catch (const std::runtime_error &) {
            Tracked note("note");
            (void)note;
        }
    }
    co_return std::nullopt;
}

// Task<T>: `co_return` inside a nested `try` with a rethrow to the outer one.
QCoro::Task<QString> nestedReturnInTry(bool fail)
{
    Tracked outer("outer");
    try {
        Tracked middle("middle");
        try {
            const Tracked got = co_await work(fail, "nested");
            co_return QString::fromStdString(got.text);
        } catch (...) {
            Tracked rethrown("rethrown");
            throw;
        }
    } catch (const std::exception &e) {
        co_return QString::fromLatin1(e.what());
    }
}

QCoro::Task<int> callLater(bool fail, std::function<int()> f)
{
    co_await NextTurn{};
    maybeThrow(fail);
    co_return f();
}

// The known fault: the capturing lambda is a temporary of the co_await expression.
QCoro::Task<int> lambdaInAwait(bool fail)
{
    Tracked captured("captured");
    try {
        co_return co_await callLater(fail, [captured] { return int(captured.text.size()); });
    } catch (...) {
        co_return -1;
    }
}

// The form the program uses: the lambda is named before the await.
QCoro::Task<int> lambdaNamedFirst(bool fail)
{
    Tracked captured("captured");
    std::function<int()> f = [captured] { return int(captured.text.size()); };
    try {
        co_return co_await callLater(fail, std::move(f));
    } catch (...) {
        co_return -1;
    }
}

void check(const char *shape, bool fail, bool ok)
{
    const bool good = ok && g_alive == 0 && !g_doubleDestroyed;
    std::printf("%-28s %-8s %s (alive %d%s)\n", shape, fail ? "throws" : "returns",
                good ? "ok" : "FAIL", g_alive, g_doubleDestroyed ? ", destroyed twice" : "");
    if (!good)
        ++g_failures;
    g_alive = 0;
    g_doubleDestroyed = false;
}

QCoro::Task<void> runAll()
{
    // Each result is checked, then after its release no value may be left alive. QCoro frees a
    // finished frame (and the parameters it holds) only once its awaiter suspends again, hence
    // the turn of the event loop before each count.
    for (int round = 0; round < 2; ++round) {
        const bool fail = round == 1;
        bool ok = false;
        {
            int path = 0;
            co_await voidReturnInTry(fail, Tracked("arg"), &path);
            ok = path == (fail ? 2 : 1);
        }
        co_await NextTurn{};
        check("void co_return in try", fail, ok);
        {
            const std::optional<Tracked> r = co_await localReturnInTry(fail, Tracked("arg"));
            ok = fail ? !r : r && r->text == "arg-work";
        }
        co_await NextTurn{};
        check("local co_return in try", fail, ok);
        {
            const Tracked r = co_await awaitReturnInTry(fail, Tracked("arg"));
            ok = r.text == (fail ? "caught" : "arginside-work");
        }
        co_await NextTurn{};
        check("co_return co_await in try", fail, ok);
        {
            QStringList rows{QStringLiteral("a"), QStringLiteral("b")};
            const std::optional<Found> r = co_await loopReturnInTry(fail, std::move(rows));
            ok = fail ? !r : r && r->index == 1 && r->row.text == "b-work";
        }
        co_await NextTurn{};
        check("aggregate in loop try", fail, ok);
        {
            const QString r = co_await nestedReturnInTry(fail);
            ok = r == (fail ? QStringLiteral("the awaited work failed")
                            : QStringLiteral("nested-work"));
        }
        co_await NextTurn{};
        check("nested try", fail, ok);
        ok = (co_await lambdaNamedFirst(fail)) == (fail ? -1 : 8);
        co_await NextTurn{};
        check("lambda named first", fail, ok);
    }
}

QCoro::Task<void> runLambdaInAwait()
{
    for (int round = 0; round < 2; ++round) {
        const bool fail = round == 1;
        const bool ok = (co_await lambdaInAwait(fail)) == (fail ? -1 : 8);
        co_await NextTurn{};
        check("lambda in co_await", fail, ok);
    }
}

} // namespace

int runShapes(int argc, char **argv, bool lambdaShape)
{
    QCoreApplication app(argc, argv);
    auto task = lambdaShape ? runLambdaInAwait() : runAll();
    QCoro::waitFor(task);
    if (g_failures > 0) {
        std::printf("%d shape(s) failed\n", g_failures);
        return EXIT_FAILURE;
    }
    std::printf("every shape holds\n");
    return EXIT_SUCCESS;
}

int main(int argc, char **argv)
{
    const char *faulty = "--lambda-in-await=faulty";
    const char *sound = "--lambda-in-await=sound";
    if (argc < 2)
        return runShapes(argc, argv, false);
    const bool expectFault = std::strcmp(argv[1], faulty) == 0;
    if (!expectFault && std::strcmp(argv[1], sound) != 0) {
        std::fprintf(stderr, "usage: %s [%s|%s]\n", argv[0], faulty, sound);
        return 2;
    }
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0)
        _exit(runShapes(1, argv, true));
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return 2;
    const bool held = WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS;
    std::printf("lambda inside co_await: %s (expected %s)\n", held ? "sound" : "faulty",
                expectFault ? "faulty" : "sound");
    return held != expectFault ? EXIT_SUCCESS : EXIT_FAILURE;
}
