// The slides manager on the real backend: the slide editor reached from the
// library's edit button saves through the backend, which cleans the folder
// name and moves the folder; the result is what slides.json holds.
#include <QtQml/qqmlextensionplugin.h>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include "backend/samplerbackend.h"
#include "backendprobe.h"
#include "datafolder.h"
#include "testtime.h"

// Brings in the statically linked Vantrelo module so the Root QML below can import it.
Q_IMPORT_QML_PLUGIN(VantreloPlugin)

namespace {

// The window is held as a property of a plain root item so the test can fetch it; samplerBackend
// must be set on the context before loading.
const char* const Root = R"(
import QtQuick
import Vantrelo
Item {
    property var manager: SlideManagerWindow { backend: samplerBackend }
}
)";

// An item by objectName in the visual tree (list delegates have no QObject
// parent to search through).
QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    // Depth-first, checking the node before its children, so the first match in tree order wins
    // and the root itself may match.
    if (root->objectName() == name)
        return root;
    for (QQuickItem* item : root->childItems()) {
        if (QQuickItem* found = findItem(item, name))
            return found;
    }
    return nullptr;
}

QQuickItem* child(QObject* parent, const char* name)
{
    auto* window = qobject_cast<QQuickWindow*>(parent);
    // Takes either a window, searched from its content item, or an item; any other object yields
    // null and the warning.
    QQuickItem* root = window ? window->contentItem() : qobject_cast<QQuickItem*>(parent);
    QQuickItem* item = root ? findItem(root, QLatin1String(name)) : nullptr;
    if (!item)
        qWarning("no item named %s", name);
    return item;
}

void click(QQuickWindow* window, QQuickItem* item)
{
    // Mapped to scene coordinates because QTest mouse events take positions in the window.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

// Replaces a field's text by typing, one key at a time.
void typeInto(QQuickWindow* window, QQuickItem* field, const QString& text)
{
    click(window, field);
    // selectAll then Delete clears the old text through the field's own editing, so an empty text
    // leaves the field empty.
    QMetaObject::invokeMethod(field, "selectAll");
    QTest::keyClick(window, Qt::Key_Delete);
    for (const QChar ch : text)
        QTest::keyClick(window, ch.toLatin1());
}

} // namespace

class TestSlideManagerBackend : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }

    void editorSaveCleansTheFolderName()
    {
        // One slide on disk: a media file under Content/Intro and a slides.json row pointing at
        // it, read by the backend when it is constructed.
        DataFolder data;
        data.touch(QStringLiteral("Content/Intro/photo.png"));
        data.writeJson(QStringLiteral("slides.json"),
                       QJsonArray{QJsonObject{{"FolderName", "Intro"},
                                              {"CatalogPath", "Content/Intro"},
                                              {"MediaPaths", QJsonArray{"Content/Intro/photo.png"}},
                                              {"Type", "Quiz"}}});
        SamplerBackend backend(data.path(), nullptr);
        QCOMPARE(backend.librarySlidesModel()->rowCount(), 1);

        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.rootContext()->setContextProperty(QStringLiteral("samplerBackend"), &backend);
        engine.loadData(Root);
        QVERIFY(!engine.rootObjects().isEmpty());
        // The window is reached through the root's manager property and is exposed only after
        // openManager.
        auto* window = engine.rootObjects().first()->property("manager").value<QQuickWindow*>();
        QVERIFY(window);
        QMetaObject::invokeMethod(window, "openManager");
        QVERIFY(QTest::qWaitForWindowExposed(window));

        // Select the card, ask for the edit, and see the row's values.
        VANTRELO_TRY_VERIFY(findItem(window->contentItem(), QStringLiteral("slideCard")));
        QQuickItem* card = child(window, "slideCard");
        // Clicking the card's title selects it; the edit button is then awaited until it is
        // visible.
        click(window, child(card, "title"));
        QQuickItem* edit = child(window, "editButton");
        VANTRELO_TRY_VERIFY(edit->isVisible());
        click(window, edit);
        // The dialog and its fields are found among QObject children by objectName, not in the
        // visual tree.
        QObject* dialog = window->findChild<QObject*>(QStringLiteral("slideDialog"));
        VANTRELO_TRY_VERIFY(dialog->property("opened").toBool());
        QQuickItem* folderField = dialog->findChild<QQuickItem*>(QStringLiteral("folderField"));
        QQuickItem* typeField = dialog->findChild<QQuickItem*>(QStringLiteral("typeField"));
        QCOMPARE(folderField->property("text").toString(), QStringLiteral("Intro"));
        QCOMPARE(typeField->property("text").toString(), QStringLiteral("Quiz"));

        // Padding, a space, a slash and a colon in the name, and an emptied type, so the save has
        // both to clean.
        typeInto(window, folderField, QStringLiteral("  a b/c:d  "));
        typeInto(window, typeField, QString());
        // The dialog holds the typed text unchanged, so any cleaning must happen in the backend on
        // save.
        QCOMPARE(dialog->property("slideName").toString(), QStringLiteral("  a b/c:d  "));
        QCOMPARE(dialog->property("slideType").toString(), QString());
        click(window, dialog->findChild<QQuickItem*>(QStringLiteral("saveButton")));
        VANTRELO_TRY_VERIFY(!dialog->property("visible").toBool());

        // Waits for the backend's pending writes so slides.json holds the save before it is read.
        flushSaves(backend);
        const QJsonObject saved = data.readJson(QStringLiteral("slides.json")).toArray().at(0).toObject();
        // The test expects '  a b/c:d  ' to be trimmed, with its space, slash and colon each
        // becoming an underscore, giving a_b_c_d; the empty type is expected as Default.
        QCOMPARE(saved.value("FolderName").toString(), QStringLiteral("a_b_c_d"));
        QCOMPARE(saved.value("Type").toString(), QStringLiteral("Default"));
        // The catalog path and the folder on disk both follow the new name: the photo has moved
        // and the old folder is gone.
        QCOMPARE(saved.value("CatalogPath").toString(), QStringLiteral("Content/a_b_c_d"));
        QVERIFY(QFileInfo::exists(data.filePath(QStringLiteral("Content/a_b_c_d/photo.png"))));
        QVERIFY(!QFileInfo::exists(data.filePath(QStringLiteral("Content/Intro"))));
        // The card shows the new values at once.
        VANTRELO_TRY_COMPARE(child(card, "title")->property("text").toString(), QStringLiteral("a_b_c_d"));
        QCOMPARE(child(card, "info")->property("text").toString(), QStringLiteral("Default / 1"));

        // Editing again without a new click opens the editor on the new name.
        click(window, edit);
        // The edit button held from before reopens the same dialog, whose fields must show the
        // saved values, not the ones first loaded.
        VANTRELO_TRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(folderField->property("text").toString(), QStringLiteral("a_b_c_d"));
        QCOMPARE(typeField->property("text").toString(), QStringLiteral("Default"));
    }
};

QTEST_MAIN(TestSlideManagerBackend)
#include "tst_slidemanager_backend.moc"
