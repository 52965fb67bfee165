#pragma once

#include <QTest>
#include <QtGlobal>

// How long a test waits for an event before it gives up. A wait ends as soon
// as its event comes, so the ceiling costs time only when a test fails; it
// is far above the usual time because the suite run in parallel on a busy
// machine makes everything many times slower. One factor stretches it, for
// a slower machine: VANTRELO_TEST_TIME_FACTOR (1 when unset), which also
// stretches the CTest time-outs, the QML tests' waits and the shell tests'.
namespace TestTime {

inline double factor()
{
    bool ok = false;
    const double value = qEnvironmentVariable("VANTRELO_TEST_TIME_FACTOR").toDouble(&ok);
    return ok && value > 0 ? value : 1.0;
}

// A time of the test's own, stretched by the factor.
inline int scaled(int ms)
{
    return qRound(ms * factor());
}

// The one ceiling of a wait for an event.
inline int ceiling()
{
    return scaled(60000);
}

} // namespace TestTime

// Qt 6.4's QTRY_ macros, when their limit passes, wait up to twice the limit
// again only to report how much longer the condition would have needed: a
// failing wait would hold three times its ceiling. Every wait of the suite
// ends at its own limit instead.
#undef QTRY_TIMEOUT_DEBUG_IMPL
#define QTRY_TIMEOUT_DEBUG_IMPL(expr, timeoutValue, step)

// Waits for an event up to the ceiling (Qt 6.4's own QTRY_ macros give up
// after a fixed 5 s); the _WITHIN forms take a limit of the test's own, in
// ms, stretched by the factor as well.
#define VANTRELO_TRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, TestTime::ceiling())
#define VANTRELO_TRY_VERIFY2(expr, messageExpression) \
    QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, TestTime::ceiling())
#define VANTRELO_TRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, TestTime::ceiling())
#define VANTRELO_TRY_VERIFY_WITHIN(expr, ms) QTRY_VERIFY_WITH_TIMEOUT(expr, TestTime::scaled(ms))
#define VANTRELO_TRY_COMPARE_WITHIN(expr, expected, ms) \
    QTRY_COMPARE_WITH_TIMEOUT(expr, expected, TestTime::scaled(ms))
