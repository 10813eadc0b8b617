/*
 * Runs the complete TFrm_SPP_Objekte_2 window through its named widgets and compares the list, the
 * fields, the messages and the database tables. A typical test stores rows and rights, constructs
 * the form, which reads them, clicks through an edit and then looks at what was written. Questions
 * are answered by ScriptedMessages, and other windows by a recorder in core::WindowRegistry that
 * returns prepared fields. The data module carries the chosen customer and the rights and is
 * shared with the form, so a test changes it before opening the form concerned. Recorders and
 * registrations are program-wide and are removed again at the end of a test.
 */
#include "playgrounds/SPP_Objekte_2_form.h"

#include "core/SchreibPruefung.h"
#include "core/AbkVw_form.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QButtonGroup>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>
#include "core/WindowRegistry.h"
#include <QComboBox>
#include <QRadioButton>
#include <QCoreApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QTableView>
#include <gtest/gtest.h>

using playgrounds::TFrm_SPP_Objekte_2;
using testsupport::bearbeite;
using testsupport::kind;

namespace {

// Fixture for the whole window: customer 5 is chosen and the service log-in grants every right, so
// a test that is about rights has to call recht before it opens its form.
class ObjekteFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // Stops after a fatal failure in the base set-up, because the lines below already write to
        // the database.
        if (HasFatalFailure()) return;
        dm().GlServiceLogin = true;   // every right
        dm().GlHDNr = "APZ-7";
        testsupport::kundeWaehlen(dm(), 5);
        dm().GlLfdNr005 = 3;
        testsupport::zeilenDa(conn(), "VAKO005", {3});
        dm().GlSuchName = "Stadt Köln";
    }
    // Returns the model the view displays, so row numbers in the tests are the rows as the user
    // sees them, after filter and order.
    static QAbstractItemModel& liste(const TFrm_SPP_Objekte_2& f) { return *kind<QTableView>(f, "Liste")->model(); }
    // click() does nothing on a disabled button. A test about a locked command therefore checks
    // isEnabled, since a click would pass without a sign.
    static void klick(TFrm_SPP_Objekte_2& f, const char* knopf) { kind<QPushButton>(f, knopf)->click(); }
    // The number completes the radio button's object name: 5 gives "RGSortObj5". The temporary
    // byte array lives until the end of the statement, long enough for the lookup.
    static void sortiere(TFrm_SPP_Objekte_2& f, int i) {
        klick(f, "wwDBNav1Ausgabe");
        kind<QRadioButton>(f, QString("RGSortObj%1").arg(i).toLatin1().constData())->click();
    }
    // Gives the id of the checked order, or -1 when no button of the group is checked.
    static int sortierung(const TFrm_SPP_Objekte_2& f) { return f.findChild<QButtonGroup*>("RGSortObj")->checkedId(); }
    // The user's right of the object form without the service log-in.
    void recht(int voll, int aendern, int schreiben, const QString& funktion = "Objekte-Vw") {
        anmelden(3, dm().GlZugriff);
        // The row belongs to user 3, the one signed in just above, and reading is granted in any
        // case. Full access, change and write follow the arguments, for the function named.
        conn().execute("INSERT INTO VAKO028 (Mandant, LfdNr, LfdNr_VAKO005, Funktion, Vollzugriff, Lesen, Aendern, Schreiben) "
                       "VALUES (?, ?, 3, ?, ?, 1, ?, ?)",
                       {dm().GlMandant.toInt(), ++rechtNr_, funktion, voll, aendern, schreiben});
    }
    // Counts up with each right, so two rights in one test get different LfdNr values.
    int rechtNr_ = 0;
    // Stores a playground that heads its own group: LfdNr, OLfdNr, Gruppe and oGruppe get the same
    // number. An object joins it by carrying that number as its Gruppe.
    void platz(int lfdNr, const QString& name, int fehlerklasse = 0, const QDate& loeDat = {}, const QString& ot = {}) {
        core::Record r{{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO001", 5}, {"ObjektArt", 1}, {"OLfdNr", lfdNr},
                       {"Gruppe", lfdNr}, {"oGruppe", lfdNr}, {"ObjektBezeichnung", name}, {"Dauer_Entf", "0"},
                       {"Fehlerklasse", fehlerklasse}, {"Ort_OT", ot}};
        // An invalid date leaves the column out of the record altogether, so the row counts as not
        // deleted.
        if (loeDat.isValid()) r.set("LoeDat", loeDat);
        testsupport::mitGenannten(conn(), "VAKO010", r);
    }
    // Compares icons by cache key, which copies of one icon share. It works as long as ampelBild
    // hands out the same icon for the same number; a cell without an icon gives a key that matches
    // none of them.
    static qint64 bildIn(const TFrm_SPP_Objekte_2& f, int row) {
        return liste(f).index(row, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey();
    }
    // The table name becomes part of the SQL text, because a placeholder can stand only for a
    // value. Pass fixed names only.
    int anzahl(const char* tabelle) { return conn().scalar(QString("SELECT COUNT(*) FROM %1").arg(tabelle)).toInt(); }
    platform::ScriptedMessages msgs_;
};

TEST_F(ObjekteFenster, NewPlaygroundIsSavedWithItsAddressAndAppearsInTheList) {
    TFrm_SPP_Objekte_2 f(dm(), 0, 0, 'S', 'M', 'V', false, false);
    EXPECT_EQ(f.windowTitle(), "Platz-Verwaltung (2)    Mandant: Stadt Köln");
    EXPECT_EQ(liste(f).rowCount(), 0);
    EXPECT_FALSE(kind<QPushButton>(f, "BtnSpeichern")->isEnabled());

    klick(f, "BtnAnlegen");   // the question is answered yes
    // One question for one click; the answer is the default yes, as none was queued.
    ASSERT_EQ(msgs_.shown().size(), 1u);
    EXPECT_TRUE(msgs_.texts().at(0).startsWith("Soll ein NEUER PLATZ angelegt werden?"));
    // Compared with modusAnzeige and not with a literal, so the wording of the status can change
    // without breaking the test.
    EXPECT_EQ(kind<QLabel>(f, "PStatus")->text(), core::modusAnzeige(core::Modus::Neu).text);
    bearbeite(kind<QLineEdit>(f, "EdBezeichnung"), "Spielplatz Nord");
    // The choice is typed with its explanation, but only the short form before the bracket is
    // stored: "KSP (Kinderspielplatz)" becomes "KSP" in ObjektKlasse.
    kind<QComboBox>(f, "PLATZKATEGORIE")->setEditText("KSP (Kinderspielplatz)");
    bearbeite(kind<QLineEdit>(f, "EdOrt"), "Köln");
    klick(f, "BtnSpeichern");

    ASSERT_EQ(liste(f).rowCount(), 1) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(liste(f).index(0, 0).data().toString(), "Spielplatz Nord");
    EXPECT_EQ(liste(f).index(0, 1).data().toString(), "SP-1") << "the ident drawn with the number";
    EXPECT_EQ(kind<QLineEdit>(f, "EdIdent")->text(), "SP-1");
    EXPECT_EQ(kind<QLabel>(f, "PStatus")->text(), core::modusAnzeige(core::Modus::Info).text);
    EXPECT_TRUE(f.windowTitle().endsWith("(1 Platz, 0 Objekte)")) << f.windowTitle().toStdString();
    const db::Row r = *conn().first("SELECT LfdNr, LfdNr_VAKO001, ObjektKlasse FROM VAKO010");
    EXPECT_EQ(r.toInt("LfdNr_VAKO001"), 5);
    EXPECT_EQ(r.str("ObjektKlasse"), "KSP");
    // The town is kept in VAKO012 and not in the object row; LfdNr_VAKO010 must carry the number
    // the new playground was given in the same save.
    EXPECT_EQ(conn().scalar("SELECT Adr_Ort FROM VAKO012 WHERE LfdNr_VAKO010=?", {r.toInt("LfdNr")}).toString(), "Köln");
    EXPECT_EQ(f.Erg_LfdNr, r.toInt("LfdNr"));
}

// No customer chosen (a new database): the title names no customer instead of an empty "Mandant: ".
TEST_F(ObjekteFenster, WithoutACustomerTheTitleCarriesNoEmptyMandant) {
    dm().GlLfdNr001 = 0;
    dm().GlSuchName.clear();
    TFrm_SPP_Objekte_2 f(dm(), 0, 0, 'S', 'M', 'V', false, false);
    EXPECT_EQ(f.windowTitle(), "Platz-Verwaltung (2)");
    // The row belongs to customer 5 although none is chosen. The second form still counts it, so
    // the title has to show the count without a customer in front of it.
    platz(1, "Spielplatz Nord");
    TFrm_SPP_Objekte_2 g(dm(), 0, 0, 'S', 'M', 'V', false, false);
    EXPECT_FALSE(g.windowTitle().contains("Mandant")) << g.windowTitle().toStdString();
    EXPECT_TRUE(g.windowTitle().endsWith("(1 Platz, 0 Objekte)")) << g.windowTitle().toStdString();
}

// The form fits a 1280 x 800 screen with every command of the highest access level shown (title bar and
// frame take their 40 pixels); the list then gives way, the record keeps what its pages need.
TEST_F(ObjekteFenster, TheFormFitsA1280By800Screen) {
    dm().GlZugriff = 99;
    dm().GlBenutzer = "admin";
    platz(1, "Spielplatz Nord");
    TFrm_SPP_Objekte_2 f(dm(), 0, 0, 'S', 'M', 'V', false, false);
    const QSize mindest = f.minimumSizeHint();
    EXPECT_LE(mindest.width(), 1280);
    // 800 pixels of screen height less 40 for title bar and frame leave 760.
    EXPECT_LE(mindest.height(), 760);
    f.setWindowState(Qt::WindowNoState);   // the test screen is smaller than the form
    f.resize(1280, 760);
    f.show();
    // The layout is worked out only when events are processed. The ASSERT after it makes sure the
    // window really got 1280 pixels, since a larger minimum would have widened it and made the
    // checks below meaningless.
    QCoreApplication::processEvents();
    ASSERT_EQ(f.width(), 1280);
    auto* liste = kind<QTableView>(f, "Liste");
    EXPECT_GE(liste->width(), liste->columnWidth(0)) << "the names stay readable";
    EXPECT_GE(f.findChild<QWidget*>("P_ObjektDaten")->width(), f.findChild<QWidget*>("P_ObjektDaten")->minimumSizeHint().width());
}

TEST_F(ObjekteFenster, APlaygroundsObjectListTakesANewObjectThatShowsThePlaygroundsAddress) {
    // LfdNr 1 and OLfdNr 17 differ on purpose. The new object's ident must start with "SP-17-",
    // taken from the playground's ident, while its Gruppe must be 1, the playground's LfdNr.
    testsupport::mitGenannten(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO001", 5}, {"ObjektArt", 1},
                                                       {"OLfdNr", 17}, {"Gruppe", 1}, {"oGruppe", 17}, {"ObjektIdNr", "SP-17"},
                                                       {"ObjektBezeichnung", "Nord"}, {"Dauer_Entf", "0"}});
    testsupport::mitGenannten(conn(), "VAKO012", core::Record{{"LfdNr", 1}, {"LfdNr_VAKO010", 1}, {"Adr_Ort", "Köln"}});
    TFrm_SPP_Objekte_2 f(dm(), 0, 0, 'S', 'M', 'V', false, false);
    auto* auswahl = kind<QPushButton>(f, "wwDBNav1Auswahl");
    // The button names the list it leads to, not the one shown: "Objekte" while playgrounds are
    // listed, "Plätze" once inside a playground.
    EXPECT_EQ(auswahl->text(), "Objekte");
    auswahl->click();
    EXPECT_EQ(auswahl->text(), "Plätze");

    // Inside a playground the same button creates an object, so the question names "Nord" as the
    // place it will belong to.
    klick(f, "BtnAnlegen");
    EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::neuesObjektFrage("Nord")});
    EXPECT_EQ(kind<QLineEdit>(f, "EdOrt")->text(), "Köln") << "an object shows its playground's address";
    bearbeite(kind<QLineEdit>(f, "EdBezeichnung"), "Nestschaukel");
    klick(f, "BtnSpeichern");
    ASSERT_EQ(liste(f).rowCount(), 2) << msgs_.texts().join("|").toStdString();
    EXPECT_TRUE(kind<QLineEdit>(f, "EdIdent")->text().startsWith("SP-17-"));
    EXPECT_EQ(conn().scalar("SELECT Gruppe FROM VAKO010 WHERE ObjektBezeichnung=?", {QStringLiteral("Nestschaukel")}).toInt(), 1);
    // The object only shows the playground's town. If the save treated the address fields as its
    // own, a second VAKO012 row would appear here.
    EXPECT_EQ(anzahl("VAKO012"), 1) << "no address row keyed by the object";

    auswahl->click();
    EXPECT_EQ(liste(f).rowCount(), 1);
    EXPECT_EQ(kind<QLineEdit>(f, "EdBezeichnung")->text(), "Nord") << "back on the playground it came from";
}

TEST_F(ObjekteFenster, ARefusedSaveKeepsTheTypedTextAndWritesNothing) {
    TFrm_SPP_Objekte_2 f(dm(), 0, 0, 'S', 'M', 'V', false, false);
    klick(f, "BtnAnlegen");
    bearbeite(kind<QLineEdit>(f, "EdStandort"), "Am Teich");
    bearbeite(kind<QLineEdit>(f, "EdOrt"), "Bonn");
    // Drops the question asked by BtnAnlegen, so that the list below holds only what the save
    // said.
    msgs_.clear();
    klick(f, "BtnSpeichern");
    EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::kBezeichnungFehlt});
    EXPECT_EQ(kind<QLineEdit>(f, "EdStandort")->text(), "Am Teich");
    EXPECT_EQ(kind<QLineEdit>(f, "EdOrt")->text(), "Bonn");
    EXPECT_EQ(kind<QLabel>(f, "PStatus")->text(), core::modusAnzeige(core::Modus::Neu).text);
    // The town was typed as well, so an empty VAKO012 shows that the name is checked before either
    // table is written; no address is left without its playground.
    EXPECT_EQ(anzahl("VAKO010"), 0);
    EXPECT_EQ(anzahl("VAKO012"), 0);

    bearbeite(kind<QLineEdit>(f, "EdBezeichnung"), "Teichplatz");
    klick(f, "BtnSpeichern");
    EXPECT_EQ(anzahl("VAKO010"), 1) << "the corrected input saves";
}

// "Ort/Ortsteil" takes no input: in "Neu" it shows grey like every read-only field, so nobody clicks it and
// types into the field that still has the focus.
TEST_F(ObjekteFenster, TheDistrictFieldLooksReadOnlyWhileTheOtherFieldsTakeInput) {
    platz(1, "Nord", 0, {}, "Köln-Mitte");
    TFrm_SPP_Objekte_2 f(dm(), 0, 0, 'S', 'M', 'V', false, false);
    f.show();
    // Reads the background colour as painted, 6 pixels from the right edge at half height, where
    // the short left-aligned text does not reach. Pending events go first, so a change of state is
    // already on the screen.
    const auto grund = [](QLineEdit* e) {
        QCoreApplication::processEvents();
        return e->grab().toImage().pixelColor(e->width() - 6, e->height() / 2).name();
    };
    auto* ort = kind<QLineEdit>(f, "EdOrtOT");
    auto* name = kind<QLineEdit>(f, "EdBezeichnung");
    // The reference grey is taken while browsing, when both fields are read-only, so the test
    // depends on no fixed colour of the platform's style.
    const QString grau = grund(ort);
    EXPECT_EQ(grund(name), grau) << "shown, not edited: both read-only";
    klick(f, "BtnAnlegen");
    ASSERT_FALSE(name->isReadOnly());
    EXPECT_TRUE(ort->isReadOnly());
    EXPECT_EQ(grund(ort), grau);
    EXPECT_NE(grund(name), grau) << "the field that takes input looks different";
    f.close();
}

TEST_F(ObjekteFenster, AListClickWithUnsavedInputAsksFirstAndNoKeepsRecordAndInput) {
    for (int i = 1; i <= 2; ++i)
        testsupport::mitGenannten(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", i}, {"LfdNr_VAKO001", 5}, {"ObjektArt", 1},
                                                           {"OLfdNr", i}, {"Gruppe", i}, {"oGruppe", i},
                                                           {"ObjektBezeichnung", QString("Platz %1").arg(i)}, {"Dauer_Entf", "0"}});
    TFrm_SPP_Objekte_2 f(dm(), 0, 0, 'S', 'M', 'V', false, false);
    ASSERT_EQ(liste(f).rowCount(), 2);
    auto* name = kind<QLineEdit>(f, "EdBezeichnung");
    EXPECT_EQ(name->text(), "Platz 1");
    klick(f, "BtnAendern");
    bearbeite(name, "Platz Eins");

    msgs_.answerNext(platform::MsgAnswer::No);
    // The list is disabled while a record is edited, but a selection set by the program still gets
    // through. This reaches the question that protects the input when the record changes by
    // another way than the mouse.
    kind<QTableView>(f, "Liste")->setCurrentIndex(liste(f).index(1, 0));   // as a click does
    ASSERT_EQ(msgs_.shown().size(), 1u);
    EXPECT_TRUE(msgs_.texts().at(0).startsWith("Sie befinden Sich im Änderungs-Modus!"));
    EXPECT_EQ(name->text(), "Platz Eins");
    EXPECT_EQ(kind<QLabel>(f, "PStatus")->text(), core::modusAnzeige(core::Modus::Aendern).text);

    // The same row is set a second time, which has an effect only because the No put the selection
    // back on the first row. No answer is queued now, so the question counts as yes.
    kind<QTableView>(f, "Liste")->setCurrentIndex(liste(f).index(1, 0));   // as a click does   // yes: the input is dropped
    EXPECT_EQ(name->text(), "Platz 2");
    EXPECT_EQ(kind<QLabel>(f, "PStatus")->text(), core::modusAnzeige(core::Modus::Info).text);
    EXPECT_EQ(conn().scalar("SELECT ObjektBezeichnung FROM VAKO010 WHERE LfdNr=1").toString(), "Platz 1");
}

TEST_F(ObjekteFenster, ADeletedRedPlaygroundShowsTheDeletedIconInTheRemovedView) {
    // Both playgrounds have Fehlerklasse 5, which gives the red light, picture 3. The second is
    // also deleted, and there the deletion outranks the class and gives picture 10.
    platz(1, "Rot", 5);
    platz(2, "Weg", 5, QDate(2024, 3, 1));
    TFrm_SPP_Objekte_2 f(dm(), 0, 0, 'S', 'M', 'V', false, false);
    ASSERT_EQ(liste(f).rowCount(), 1);
    EXPECT_EQ(bildIn(f, 0), playgrounds::ampelBild(3).cacheKey()) << "red";
    sortiere(f, 5);   // " &Entfernte Objekte"
    ASSERT_EQ(liste(f).rowCount(), 1);
    EXPECT_EQ(liste(f).index(0, 0).data().toString(), "Weg");
    EXPECT_EQ(bildIn(f, 0), playgrounds::ampelBild(10).cacheKey());
    // Makes sure the two pictures differ; otherwise the check before it would also pass with the
    // red light.
    EXPECT_NE(playgrounds::ampelBild(10).cacheKey(), playgrounds::ampelBild(3).cacheKey());
}

TEST_F(ObjekteFenster, AnEmptyRemovedViewFallsBackToTheFirstOrder) {
    platz(1, "Nord");
    TFrm_SPP_Objekte_2 f(dm(), 0, 0, 'S', 'M', 'V', false, false);
    EXPECT_EQ(sortierung(f), 1) << "by name when the form opens";
    sortiere(f, 5);
    // Falling back sets the order to 1 by program. The exact list of one message shows that this
    // change does not start the question of removed objects over again.
    EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::kKeinEntferntes}) << "said once";
    EXPECT_EQ(sortierung(f), 1) << "the playground list goes back to the names";
    ASSERT_EQ(liste(f).rowCount(), 1);
    EXPECT_EQ(liste(f).index(0, 0).data().toString(), "Nord");
}

TEST_F(ObjekteFenster, AnObjectWithAnInspectorsHintShowsTheHintMark) {
    platz(1, "Nord");
    for (int i : {2, 3})
        testsupport::mitGenannten(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", i}, {"LfdNr_VAKO001", 5}, {"ObjektArt", 2},
                                                           {"OLfdNr", i}, {"Gruppe", 1}, {"oGruppe", 1}, {"Fehlerklasse", 1},
                                                           {"ObjektBezeichnung", QString("Gerät %1").arg(i)}, {"Dauer_Entf", "0"}});
    // The hint belongs to object 2 through SA_1, which holds the object's number as text. Object 3
    // has the same Fehlerklasse but no such row, so the mark cannot come from the class.
    testsupport::mitGenannten(conn(), "VAKO014", core::Record{{"LfdNr", 1}, {"SA_1", "2"}, {"SA_2", "Hinweis_Befund"}, {"Einstellung", "Kette prüfen"}});
    // With 1 and 2 the form opens inside playground 1 on object 2, while 0 and 0 open the list of
    // playgrounds.
    TFrm_SPP_Objekte_2 f(dm(), 1, 2, 'S', 'M', 'V', false, false);
    ASSERT_EQ(liste(f).rowCount(), 3);
    QList<bool> hinweis;
    // Column 1 carries the hint mark and column 0 the traffic light. Row 0 is the playground, row
    // 1 object 2 and row 2 object 3, hence false, true, false.
    for (int r = 0; r < 3; ++r)
        hinweis << (liste(f).index(r, 1).data(Qt::DecorationRole).value<QIcon>().cacheKey() == playgrounds::hinweisBild().cacheKey());
    EXPECT_EQ(hinweis, (QList<bool>{false, true, false})) << "the playground first, then its objects";
    EXPECT_EQ(bildIn(f, 1), playgrounds::ampelBild(1).cacheKey()) << "green";
}

TEST_F(ObjekteFenster, AStoragePlaceListShowsNoTrafficLight) {
    // Fehlerklasse 5 would give the red light in a playground list, so the missing picture is due
    // to the kind of list and not to a harmless class.
    testsupport::mitGenannten(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO001", 5}, {"ObjektArt", 0},
                                                       {"OLfdNr", 1}, {"Gruppe", 1}, {"oGruppe", 1}, {"Fehlerklasse", 5},
                                                       {"ObjektBezeichnung", "Lager"}, {"Dauer_Entf", "0"}});
    TFrm_SPP_Objekte_2 f(dm(), 0, 0, 'L', 'M', 'V', false, false);
    ASSERT_EQ(liste(f).rowCount(), 1);
    EXPECT_FALSE(liste(f).index(0, 0).data(Qt::DecorationRole).isValid());
}

TEST_F(ObjekteFenster, TheListIsClosedWhileARecordIsEditedAndFollowsTheKeyboardAfterwards) {
    platz(1, "Platz 1");
    platz(2, "Platz 2");
    TFrm_SPP_Objekte_2 f(dm(), 0, 0, 'S', 'M', 'V', false, false);
    auto* view = kind<QTableView>(f, "Liste");
    auto* name = kind<QLineEdit>(f, "EdBezeichnung");
    // The key event is sent straight to the view and handled before sendEvent returns, so it may
    // live on the stack and the result can be checked at once. A disabled widget ignores it.
    const auto runter = [&] {
        QKeyEvent k(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &k);
    };
    klick(f, "BtnAendern");
    bearbeite(name, "Platz Eins");
    EXPECT_FALSE(view->isEnabled()) << "the selection cannot change under a pending record";
    runter();
    EXPECT_EQ(name->text(), "Platz Eins");

    // Cancelling drops "Platz Eins" and opens the list again; the next key press then moves from
    // row 0 to row 1.
    klick(f, "BtnAbbruch");
    EXPECT_TRUE(view->isEnabled());
    msgs_.clear();
    runter();
    EXPECT_TRUE(msgs_.texts().isEmpty()) << "nothing pending, no question";
    EXPECT_EQ(name->text(), "Platz 2");
    // The number handed to the caller follows the selection, also when the keyboard moved it.
    EXPECT_EQ(f.Erg_LfdNr, 2);
}

TEST_F(ObjekteFenster, DeleteAsksFirstAndNeedsFullAccess) {
    platz(1, "Nord");
    platz(2, "Süd");
    TFrm_SPP_Objekte_2 f(dm(), 0, 0, 'S', 'M', 'V', false, false);
    auto* loeschen = kind<QPushButton>(f, "BtnLoeschen");
    EXPECT_FALSE(loeschen->isEnabled()) << "only while changing";
    klick(f, "BtnAendern");
    ASSERT_TRUE(loeschen->isEnabled());

    msgs_.clear();
    msgs_.answerNext(platform::MsgAnswer::No);
    loeschen->click();
    ASSERT_EQ(msgs_.shown().size(), 1u);
    EXPECT_TRUE(msgs_.texts().at(0).startsWith("Frage zum LÖSCHEN:"));
    EXPECT_EQ(anzahl("VAKO010"), 2);

    // The refusal left the form in the change state with the button still enabled; without that,
    // this second click would do nothing.
    loeschen->click();   // yes
    EXPECT_EQ(anzahl("VAKO010"), 1);
    EXPECT_EQ(liste(f).rowCount(), 1);
    EXPECT_EQ(kind<QLabel>(f, "PStatus")->text(), core::modusAnzeige(core::Modus::Info).text);

    // The right is stored after the first form was opened, so a second form is needed to read it:
    // change and write are granted, full access is not.
    recht(0, 1, 1);
    TFrm_SPP_Objekte_2 ohne(dm(), 0, 0, 'S', 'M', 'V', false, false);
    klick(ohne, "BtnAendern");
    EXPECT_FALSE(kind<QPushButton>(ohne, "BtnLoeschen")->isEnabled());
}

TEST_F(ObjekteFenster, TheDistrictFilterListsThePlaygroundsOfTheTickedDistricts) {
    platz(1, "Nord", 0, {}, "Ehrenfeld");
    platz(2, "Süd", 0, {}, "Sülz");
    platz(3, "West", 0, {}, "Ehrenfeld");
    TFrm_SPP_Objekte_2 f(dm(), 0, 0, 'S', 'M', 'V', false, false);
    ASSERT_EQ(liste(f).rowCount(), 3);
    klick(f, "wwDBNav1OT");
    auto* ot = kind<QListWidget>(f, "CLB_OT");
    // Three playgrounds in two districts give three entries: the one for all places, then
    // "Ehrenfeld", listed once although two playgrounds are there, and "Sülz".
    ASSERT_EQ(ot->count(), 3);
    EXPECT_EQ(ot->item(0)->text(), playgrounds::kAlleOrte);
    EXPECT_EQ(ot->item(1)->text(), "Ehrenfeld");
    ot->item(1)->setCheckState(Qt::Checked);
    klick(f, "BtnSetzOT");
    // "Nord" and "West" remain and "Süd" drops out, so the second row is "West".
    ASSERT_EQ(liste(f).rowCount(), 2);
    EXPECT_EQ(liste(f).index(1, 0).data().toString(), "West");

    klick(f, "wwDBNav1OT");   // " ALLE Orte/OT" ticked with a district: no filter
    ot->item(0)->setCheckState(Qt::Checked);
    klick(f, "BtnSetzOT");
    EXPECT_EQ(liste(f).rowCount(), 3);
}

TEST_F(ObjekteFenster, SearchShowsTheChosenObjectInsideItsPlaygroundOrSaysNothingWasChosen) {
    platz(1, "Nord");
    testsupport::mitGenannten(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 2}, {"LfdNr_VAKO001", 5}, {"ObjektArt", 2},
                                                       {"OLfdNr", 2}, {"Gruppe", 1}, {"oGruppe", 1},
                                                       {"ObjektBezeichnung", "Rutsche"}, {"Dauer_Entf", "0"}});
    platz(3, "Süd");
    // The recorder below holds this by reference, so assigning a new map later changes the answer
    // of the second search without a new recorder.
    QVariantMap antwort{{"Erg_LfdNr", 2}, {"Erg_Gruppe", 1}};
    QList<core::WindowCall> gerufen;
    core::WindowRegistry::setRecorder([&](const core::WindowCall& c) {
        gerufen << c;
        return core::WindowResult{1, antwort};
    });
    TFrm_SPP_Objekte_2 f(dm(), 0, 0, 'S', 'M', 'V', false, false);
    klick(f, "BtnSuchen");
    ASSERT_EQ(gerufen.size(), 1);
    EXPECT_EQ(gerufen[0].className, "TFrm_SPPIdent");
    EXPECT_EQ(gerufen[0].args.value(2).toBool(), true) << "u_alle: the form lists playgrounds";
    EXPECT_EQ(kind<QLineEdit>(f, "EdBezeichnung")->text(), "Rutsche");
    EXPECT_EQ(kind<QPushButton>(f, "wwDBNav1Auswahl")->text(), "Plätze");
    EXPECT_EQ(liste(f).rowCount(), 2) << "the playground and its object";

    // The window still reports code 1, but number 0 means that nothing was chosen. The form has to
    // look at the number and not just at the code.
    antwort = {{"Erg_LfdNr", 0}};
    msgs_.clear();
    klick(f, "BtnSuchen");
    EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::kNichtIdentifiziert});
    // Has to go before the test ends, because the recorder refers to the local answer and call
    // list.
    core::WindowRegistry::setRecorder({});
}

TEST_F(ObjekteFenster, SwitchingPagesWhileEditingSavesAndGoesOnEditing) {
    platz(1, "Nord");
    TFrm_SPP_Objekte_2 f(dm(), 0, 0, 'S', 'M', 'V', false, false);
    klick(f, "BtnAendern");
    bearbeite(kind<QLineEdit>(f, "EdBezeichnung"), "Nordpark");
    auto* seiten = kind<QTabWidget>(f, "PageControl1");
    // Changing the page saves what was typed so far. The next check finds the new name in the
    // table although BtnSpeichern has not been clicked yet.
    seiten->setCurrentWidget(kind<QWidget>(f, "TSDetail"));
    EXPECT_EQ(conn().scalar("SELECT ObjektBezeichnung FROM VAKO010 WHERE LfdNr=1").toString(), "Nordpark");
    EXPECT_EQ(kind<QLabel>(f, "PStatus")->text(), core::modusAnzeige(core::Modus::Aendern).text);
    // The second save of the same edit creates the address, for which no row existed before, so
    // the first save must leave the form able to write again.
    bearbeite(kind<QLineEdit>(f, "EdOrt"), "Köln");
    klick(f, "BtnSpeichern");
    EXPECT_EQ(conn().scalar("SELECT Adr_Ort FROM VAKO012 WHERE LfdNr_VAKO010=?", {1}).toString(), "Köln");
}

TEST_F(ObjekteFenster, TheMenusOpenTheFormThroughTheRegistry) {
    TFrm_SPP_Objekte_2::registerWindow();
    EXPECT_TRUE(core::WindowRegistry::has("TFrm_SPP_Objekte_2"));
    platz(1, "Nord");
    // Set up before the window is opened, because open returns only after the modal form has
    // closed; the callback does the user's part and has to close the form.
    testsupport::wennModal<TFrm_SPP_Objekte_2>([](TFrm_SPP_Objekte_2& f) {
        EXPECT_EQ(liste(f).rowCount(), 1);
        klick(f, "BtnSchliessen");
    });
    const core::WindowResult r = core::WindowRegistry::open(
        nullptr, dm(), core::WindowCall{"TFrm_SPP_Objekte_2", "Spielplatz-Verwaltung", {}, {0, 0, "S", "M", "V", false, false}});
    // Closing gives code 0, yet the result still carries the number of the record that was
    // selected, so a caller must not take 0 to mean that the fields are empty.
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.field("Erg_LfdNr").toInt(), 1);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO029").toInt(), 0) << "the log-in row of the function is gone";
    core::WindowRegistry::remove("TFrm_SPP_Objekte_2");
}

TEST_F(ObjekteFenster, AfterAnArticleSearchTheFormKeepsItsOwnRights) {
    platz(1, "Nord");
    testsupport::mitGenannten(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 2}, {"LfdNr_VAKO001", 5}, {"ObjektArt", 2},
                                                       {"OLfdNr", 2}, {"Gruppe", 1}, {"oGruppe", 1},
                                                       {"ObjektBezeichnung", "Wippe"}, {"Dauer_Entf", "0"}});
    recht(0, 1, 1);
    // The two functions have opposite full access: 0 for the objects and 1 for the articles. If
    // the search left the article rights in the data module, GlZ1 would be 1 afterwards and
    // deleting would be open.
    recht(1, 1, 1, "Artikel-Verwaltung");
    testsupport::zeilenDa(conn(), "VAKO001", {9});   // the manufacturer of the article picked
    core::WindowRegistry::setRecorder([](const core::WindowCall& c) {
        EXPECT_EQ(c.className, "TFrm_ArtikelVw");
        return core::WindowResult{1, {{"Erg_ArtNr", "A-77"}, {"Erg_Bezeichnung", "Federwippe"}, {"Erg_Hersteller", "Holzbau"},
                                      {"Erg_LfdNrHL", 9}, {"Erg_Gruppe", 0}, {"Erg_ArtGruppe", ""}}};
    });
    // The form opens on object 2, "Wippe", so the article fills an object's fields and not those
    // of the playground.
    TFrm_SPP_Objekte_2 f(dm(), 1, 2, 'S', 'M', 'V', false, false);
    klick(f, "BtnAendern");
    msgs_.answerNext(platform::MsgAnswer::Yes);   // replace the name
    klick(f, "BtnArtikel");
    EXPECT_EQ(dm().GlZ1, 0) << "the program-wide rights are the form's own again";
    EXPECT_EQ(dm().GlZ3, 1);
    EXPECT_FALSE(kind<QPushButton>(f, "BtnLoeschen")->isEnabled()) << "no full access: no delete";
    // Accepting the question replaces "Wippe" by the article's Erg_Bezeichnung; article number and
    // maker go along and are checked in the table after the save.
    EXPECT_EQ(kind<QLineEdit>(f, "EdBezeichnung")->text(), "Federwippe");
    klick(f, "BtnSpeichern");
    const db::Row r = *conn().first("SELECT ObjektBezeichnung, HArtNr, Hersteller, LfdNr_Hersteller FROM VAKO010 WHERE LfdNr=?", {2});
    EXPECT_EQ(r.str("HArtNr"), "A-77");
    EXPECT_EQ(r.str("Hersteller"), "Holzbau");
    EXPECT_EQ(r.toInt("LfdNr_Hersteller"), 9);
    core::WindowRegistry::setRecorder({});
}

TEST_F(ObjekteFenster, TheClassPickerGivesAnObjectItsSubClassAndShowsTheMainClass) {
    platz(1, "Nord");
    testsupport::mitGenannten(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 2}, {"LfdNr_VAKO001", 5}, {"ObjektArt", 2},
                                                       {"OLfdNr", 2}, {"Gruppe", 1}, {"oGruppe", 1},
                                                       {"ObjektBezeichnung", "Gerät"}, {"Dauer_Entf", "0"}});
    // the catalogue's classes the picker hands over
    testsupport::mitGenannten(conn(), "VAKO033", core::Record{{"LfdNr", 43}, {"Gruppe", 43}, {"Klasse", "Schaukeln"}});
    // The sub-class points to its main class through Gruppe 43, which is the LfdNr of "Schaukeln".
    testsupport::mitGenannten(conn(), "VAKO033", core::Record{{"LfdNr", 44}, {"Gruppe", 43}, {"Klasse", "Nestschaukel"}});
    core::WindowRegistry::setRecorder([](const core::WindowCall& c) {
        EXPECT_EQ(c.className, "TFrmOKlasse_Auswahl");
        return core::WindowResult{1, {{"ueb_KlasseLfdnr", 44}, {"ueb_OKText", "Schaukeln"}, {"ueb_UKText", "Nestschaukel"}}};
    });
    TFrm_SPP_Objekte_2 f(dm(), 1, 2, 'S', 'M', 'V', false, false);
    klick(f, "BtnAendern");
    kind<QToolButton>(f, "BtnObjektsuche")->click();
    EXPECT_EQ(kind<QLineEdit>(f, "EdKlasse")->text(), "Nestschaukel");
    EXPECT_EQ(kind<QLabel>(f, "Lbl_Hauptklasse")->text(), "Schaukeln");
    EXPECT_EQ(kind<QLabel>(f, "lbloklasse")->text(), "44");
    klick(f, "BtnSpeichern");
    // Only the sub-class and its number 44 are stored with the object; the main class is shown in
    // the label and can be found again through the catalogue.
    const db::Row r = *conn().first("SELECT ObjektKlasse, ObjektKlassenId FROM VAKO010 WHERE LfdNr=?", {2});
    EXPECT_EQ(r.str("ObjektKlasse"), "Nestschaukel");
    EXPECT_EQ(r.toInt("ObjektKlassenId"), 44);

    // The save has ended the change state, and the picker is closed with the other inputs.
    EXPECT_FALSE(kind<QToolButton>(f, "BtnObjektsuche")->isEnabled()) << "browsing: no class to pick";
    core::WindowRegistry::setRecorder({});
}

// A class made in "Feld-Inhalte" (field OBJEKTKLASSE) is offered by the object's class box; taken from
// there it replaces a catalogue class, whose number and main class go with it.
TEST_F(ObjekteFenster, AClassMadeInFeldInhalteIsOfferedWhereAnObjectsClassIsChosen) {
    {
        // The inner block closes this form before the object form is opened, so the new entry can
        // reach the class box only through the database.
        core::TFrm_AbkVw feld(dm(), "FI", "");
        kind<QPushButton>(feld, "btnAnlegen")->click();
        kind<QComboBox>(feld, "cbFamilie")->setCurrentText("OBJEKTKLASSE");
        testsupport::tippe(kind<QLineEdit>(feld, "edBezeichnung"), "Seilbahn");
        kind<QPushButton>(feld, "btnSpeichern")->click();
        ASSERT_EQ(feld.modus(), core::AbkModus::Info) << msgs_.texts().join("|").toStdString();
    }
    platz(1, "Nord");
    testsupport::mitGenannten(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 2}, {"LfdNr_VAKO001", 5}, {"ObjektArt", 2},
                                                       {"OLfdNr", 2}, {"Gruppe", 1}, {"oGruppe", 1}, {"ObjektBezeichnung", "Bahn"},
                                                       {"ObjektKlasse", "Nestschaukel"}, {"ObjektKlassenId", 44}, {"Dauer_Entf", "0"}});
    TFrm_SPP_Objekte_2 f(dm(), 1, 2, 'S', 'M', 'V', false, false);
    klick(f, "BtnAendern");
    auto* box = kind<QComboBox>(f, "OBJEKTKLASSE");
    ASSERT_TRUE(box->isEnabled());
    // Offers the one entry made above. The object's own catalogue class is not in the box, so the
    // box cannot show it and EdKlasse has to.
    ASSERT_EQ(box->count(), 1);
    EXPECT_EQ(box->itemText(0), "Seilbahn");
    EXPECT_EQ(kind<QLineEdit>(f, "EdKlasse")->text(), "Nestschaukel") << "the stored class stays shown";
    box->setCurrentIndex(0);
    // Qt sends activated only for a choice by the user, not for setCurrentIndex, so the signal is
    // sent by hand to set off the same handling.
    emit box->activated(0);   // the user's pick
    klick(f, "BtnSpeichern");
    const db::Row r = *conn().first("SELECT ObjektKlasse, ObjektKlassenId FROM VAKO010 WHERE LfdNr=?", {2});
    EXPECT_EQ(r.str("ObjektKlasse"), "Seilbahn");
    // The stored 44 belonged to "Nestschaukel". If it stayed, the row would carry the name of one
    // class and the number of another.
    EXPECT_EQ(r.toInt("ObjektKlassenId"), 0) << "no catalogue class any more";
}

} // namespace

namespace {

// What the user types is what is saved: the name in every character, the choices without blanks at their
// ends, and a stored value the user did not touch stays exactly as stored while other fields change.
TEST_F(ObjekteFenster, TheSaveWritesWhatWasTypedAndLeavesUntouchedValuesAsStored) {
    // One row of the table below: what is stored beforehand, what is typed, and what must be in
    // the tables after the save.
    struct Fall {
        const char* name;
        QString fallschutz, ortsteil;                          // stored in the place and its address
        QList<std::pair<const char*, QString>> getippt;       // line edits set while changing
        QString fallschutzGetippt;                             // typed into the surface box, when not empty
        QList<std::pair<const char*, QString>> erwartet;      // VAKO010 columns afterwards
        QString ortsteilDanach;                                // the address's district afterwards
    };
    // The second and third case belong together: " Sand" keeps its blank because nobody touched
    // the box, while " Rasen " was typed and is stored as "Rasen". Trimming every value on save
    // would break the second, trimming none the third.
    const QList<Fall> faelle{
        {"a name with a leading blank and an apostrophe", "Sand", "Mitte", {{"EdBezeichnung", " Kinder's Platz"}}, {},
         {{"ObjektBezeichnung", " Kinder's Platz"}}, "Mitte"},
        {"stored values left alone while name and town change", " Sand", " Mitte",
         {{"EdBezeichnung", "Nordpark"}, {"EdOrt", "Köln"}}, {},
         {{"ObjektBezeichnung", "Nordpark"}, {"Fallschutz", " Sand"}, {"Ort_OT", " Mitte"}}, " Mitte"},
        {"a surface typed with blanks", "Sand", "Mitte", {}, " Rasen ", {{"Fallschutz", "Rasen"}}, "Mitte"},
    };
    platz(1, "Nord");
    testsupport::mitGenannten(conn(), "VAKO012", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 1}, {"Adr_Ort", "Bonn"}});
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // The cases share one playground, and the case before has saved into it, so its starting
        // values are written again. The district goes into both the place and its address, which
        // have to agree.
        conn().execute("UPDATE VAKO010 SET ObjektBezeichnung=?, Fallschutz=?, Ort_OT=? WHERE LfdNr=1",
                       {QStringLiteral("Nord"), fall.fallschutz, fall.ortsteil});
        conn().execute("UPDATE VAKO012 SET Adr_Ort=?, Adr_OZusatz=? WHERE LfdNr=1", {QStringLiteral("Bonn"), fall.ortsteil});
        msgs_.clear();
        // A new form for each case, so that it reads the values just reset and carries no input
        // over.
        TFrm_SPP_Objekte_2 f(dm(), 0, 0, 'S', 'M', 'V', false, false);
        klick(f, "BtnAendern");
        for (const auto& [feld, text] : fall.getippt) bearbeite(kind<QLineEdit>(f, feld), text);
        // An empty entry means the box is left alone, not that it is cleared.
        if (!fall.fallschutzGetippt.isEmpty()) kind<QComboBox>(f, "FALLSCHUTZ")->setEditText(fall.fallschutzGetippt);
        klick(f, "BtnSpeichern");
        EXPECT_EQ(kind<QLabel>(f, "PStatus")->text(), core::modusAnzeige(core::Modus::Info).text) << msgs_.texts().join("|").toStdString();
        const db::Row r = *conn().first("SELECT * FROM VAKO010 WHERE LfdNr=1");
        for (const auto& [spalte, wert] : fall.erwartet) EXPECT_EQ(r.str(spalte).toStdString(), wert.toStdString()) << spalte;
        EXPECT_EQ(conn().scalar("SELECT Adr_OZusatz FROM VAKO012 WHERE LfdNr=1").toString().toStdString(), fall.ortsteilDanach.toStdString());
    }
}

} // namespace

// An object taken over from older data names a customer that is gone: the window says so, lets the customer be
// chosen anew in its field and stores it as the other fields; once the customer is there the field is closed.
TEST_F(ObjekteFenster, ACustomerThatIsGoneIsChosenAnewInTheWindow) {
    platz(1, "Nord");
    // The object is stored with customer 99999 while references are still checked, and that
    // customer is deleted afterwards.
    testsupport::mitGenannten(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 2}, {"LfdNr_VAKO001", 99999}, {"ObjektArt", 2},
                                                       {"OLfdNr", 2}, {"Gruppe", 1}, {"oGruppe", 1}, {"ObjektBezeichnung", "Schaukel"},
                                                       {"Dauer_Entf", "0"}});
    {
        // The object needs a name: it acts until the end of this block, and an unnamed one would
        // already be gone before the DELETE runs.
        const core::VerweiseUngeprueft alteDaten;   // removed by hand, as older versions did
        conn().execute("DELETE FROM VAKO001 WHERE LfdNr=?", {99999});
    }
    TFrm_SPP_Objekte_2 f(dm(), 1, 2, 'S', 'M', 'V', false, false);
    auto* kunde = kind<QLineEdit>(f, "EdKunde");
    ASSERT_EQ(kind<QLineEdit>(f, "EdBezeichnung")->text(), "Schaukel");
    EXPECT_EQ(kunde->text(), "99999");
    // The dead number stays visible in the field, and the label beside it says that the customer
    // is missing. While browsing, the field is still closed.
    EXPECT_EQ(kind<QLabel>(f, "LblKunde")->text(), playgrounds::kKundeFehlt);
    EXPECT_TRUE(kunde->isReadOnly());

    klick(f, "BtnAendern");
    ASSERT_FALSE(kunde->isReadOnly());
    // Customer 5 is the one chosen in the fixture, so the new reference points at an existing row
    // and the save is accepted.
    bearbeite(kunde, "5");
    klick(f, "BtnSpeichern");
    EXPECT_EQ(conn().scalar("SELECT LfdNr_VAKO001 FROM VAKO010 WHERE LfdNr=?", {2}).toInt(), 5) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(conn().scalar("SELECT ObjektBezeichnung FROM VAKO010 WHERE LfdNr=?", {2}).toString(), "Schaukel");

    // The same button now leaves the field closed, since the customer exists again; what opens it
    // is the missing customer, not the change state alone.
    klick(f, "BtnAendern");
    EXPECT_TRUE(kunde->isReadOnly()) << "a customer that is there changes with the playground's move";
    klick(f, "BtnAbbruch");
}
