// The QML tests run against FakeBackend: they prove nothing about the real
// application unless every property, signal and invokable the fake offers is
// the backend's own, with the same type and access.
#include <QMetaMethod>
#include <QMetaProperty>
#include <QTest>

#include "backend/samplerbackend.h"
#include "fakebackend.h"

namespace {

// A property without a notify signal is described as "none", so two such properties still compare
// equal.
QString notifyName(const QMetaProperty& property)
{
    return property.hasNotifySignal() ? QString::fromLatin1(property.notifySignal().name()) : QStringLiteral("none");
}

// Two properties match only if type, name, writability and notify name all give the same line.
QString describe(const QMetaProperty& property)
{
    return QStringLiteral("%1 %2, %3, notify %4")
        .arg(QString::fromLatin1(property.typeName()), QString::fromLatin1(property.name()),
             property.isWritable() ? QStringLiteral("writable") : QStringLiteral("read-only"),
             notifyName(property));
}

QString describe(const QMetaMethod& method)
{
    // Only signals and public invokables reach here, so every non-signal is labelled invokable.
    const char* kind = method.methodType() == QMetaMethod::Signal ? "signal" : "invokable";
    return QStringLiteral("%1 %2 %3")
        .arg(QLatin1String(kind), QString::fromLatin1(method.typeName()),
             QString::fromLatin1(method.methodSignature()));
}

// Every difference of `fake` from `real`, one line each; members the fake
// marks as its own are left out.
QStringList differences(const QMetaObject& fake, const QMetaObject& real)
{
    // The fake names its own extra properties in a space-separated class info entry, and those are
    // skipped below.
    const QStringList fakeOnly = QString::fromLatin1(
        fake.classInfo(fake.indexOfClassInfo("FakeOnlyProperties")).value()).split(QLatin1Char(' '));
    QStringList found;
    // Starting at propertyOffset() covers only the properties the fake declares itself, not those
    // inherited from QObject.
    for (int i = fake.propertyOffset(); i < fake.propertyCount(); ++i) {
        const QMetaProperty property = fake.property(i);
        if (fakeOnly.contains(QLatin1String(property.name())))
            continue;
        const int index = real.indexOfProperty(property.name());
        if (index < 0) {
            found.append(QStringLiteral("missing on the backend: ") + describe(property));
            continue;
        }
        const QString mine = describe(property);
        const QString theirs = describe(real.property(index));
        if (mine != theirs)
            found.append(QStringLiteral("fake has %1; backend has %2").arg(mine, theirs));
    }
    for (int i = fake.methodOffset(); i < fake.methodCount(); ++i) {
        const QMetaMethod method = fake.method(i);
        // Only signals and public Q_INVOKABLE methods are what QML can use; slots and non-public
        // methods are skipped.
        const bool offered = method.methodType() == QMetaMethod::Signal
            || (method.methodType() == QMetaMethod::Method && method.access() == QMetaMethod::Public);
        if (!offered || qstrcmp(method.tag(), "FAKE_ONLY") == 0)
            continue;
        // The lookup uses the full signature, so each overload is matched on its own, and a
        // differing return type is caught by describe().
        const int index = real.indexOfMethod(method.methodSignature().constData());
        const QString mine = describe(method);
        if (index < 0)
            found.append(QStringLiteral("missing on the backend: ") + mine);
        else if (describe(real.method(index)) != mine)
            found.append(QStringLiteral("fake has %1; backend has %2").arg(mine, describe(real.method(index))));
    }
    return found;
}

} // namespace

class TestFakeBackendParity : public QObject {
    Q_OBJECT
private slots:
    void fakeOffersOnlyWhatTheBackendHas()
    {
        const QStringList found = differences(FakeBackend::staticMetaObject, SamplerBackend::staticMetaObject);
        // On failure, every difference is printed on a line of its own.
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestFakeBackendParity)
#include "tst_fakebackendparity.moc"
