#include "core/DatumFeld_form.h"

#include "core/EditState.h"
#include "core/FormBits_form.h"
#include "support/FormDriver.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using testsupport::taste;
using testsupport::tippe;

namespace {

// A dialog with a date field, a time field, a plain edit and a default button.
struct Fenster : QDialog {
    core::DatumFeld* datum = new core::DatumFeld("EdDatum");
    core::ZeitFeld* zeit = new core::ZeitFeld("EdZeit");
    QLineEdit* anderes = new QLineEdit;
    QPushButton* ok = new QPushButton("OK");
    Fenster() {
        auto* l = new QVBoxLayout(this);
        for (QWidget* w : std::initializer_list<QWidget*>{datum, zeit, anderes, ok}) l->addWidget(w);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        show();
        activateWindow();
    }
};

void verlasse(QWidget* w) {
    QFocusEvent raus(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &raus);
}

// Press and release with the mouse at `p` (the middle by default); the focus moves first to the widget
// that takes it (a list for its viewport), as the window system does on a press.
void klicke(QWidget* w, QWidget* fokus = nullptr, QPoint p = {-1, -1}) {
    (fokus ? fokus : w)->setFocus(Qt::MouseFocusReason);
    if (p.x() < 0) p = w->rect().center();
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, p, w->mapToGlobal(p), Qt::LeftButton, t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    QApplication::processEvents();
}

void tippeNeu(QLineEdit* e, const QString& text) {
    e->selectAll();
    taste(e, Qt::Key_Delete);
    tippe(e, text);
}

// Each German way of typing gives the date when the field is left; the window hears of it once and its
// change flag is set as by typing.
TEST(DatumFeld, TypedDateIsTakenWhenLeft) {
    Fenster f;
    core::EditState state;
    core::meldeAenderungen(state, {f.datum});
    state.wechsle(core::Modus::Aendern);
    QList<QDate> gemeldet;
    QObject::connect(f.datum, &core::DatumFeld::datumGeaendert, [&](const QDate& d) { gemeldet << d; });
    for (const char* getippt : {"01.06.2025", "1.6.25", "010625"}) {
        f.datum->setDatum({});
        gemeldet.clear();
        state.geladen();
        tippeNeu(f.datum, getippt);
        EXPECT_EQ(f.datum->text(), getippt) << "the dots stay as typed";
        verlasse(f.datum);
        EXPECT_EQ(f.datum->text(), "01.06.2025") << getippt;
        EXPECT_EQ(f.datum->datum(), QDate(2025, 6, 1)) << getippt;
        EXPECT_EQ(gemeldet, QList<QDate>{QDate(2025, 6, 1)}) << getippt;
        EXPECT_TRUE(state.geaendert()) << getippt;
        EXPECT_TRUE(f.datum->fehler().isEmpty());
    }
    // Read before leaving (a shortcut saves while the field has the focus): the typed date.
    tippeNeu(f.datum, "2.7.25");
    EXPECT_EQ(f.datum->datum(), QDate(2025, 7, 2));
}

// A date or time the program empties (clear(), as a window's reset does) is gone: leaving the field
// afterwards reports nothing, while a date the user deletes is reported.
TEST(DatumFeld, AFieldTheProgramEmptiedReportsNoChangeWhenLeft) {
    Fenster f;
    core::EditState state;
    core::meldeAenderungen(state, {f.datum, f.zeit});
    state.wechsle(core::Modus::Aendern);
    f.datum->setDatum(QDate(2026, 12, 13));
    f.zeit->setText("12:03");
    f.datum->clear();
    f.zeit->clear();
    state.geladen();
    verlasse(f.datum);
    verlasse(f.zeit);
    EXPECT_FALSE(state.geaendert());
    EXPECT_TRUE(f.datum->datum().isNull());

    f.datum->setDatum(QDate(2026, 12, 13));
    f.datum->selectAll();
    taste(f.datum, Qt::Key_Delete);
    verlasse(f.datum);
    EXPECT_TRUE(state.geaendert()) << "deleted by the user";
}

// An impossible date is refused where it is typed: the field marks itself, says why in German, takes
// the focus back and keeps its date; Return does not reach the default button.
TEST(DatumFeld, ImpossibleDateIsRefusedAndKeepsTheFocus) {
    Fenster f;
    f.datum->setDatum(QDate(2025, 6, 1));
    f.datum->setFocus();
    tippeNeu(f.datum, "31.02.2025");
    taste(f.datum, Qt::Key_Return);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_TRUE(f.isVisible()) << "Return with a refused date closed the dialog";
    EXPECT_TRUE(f.datum->fehler().contains("kein gültiges Datum")) << f.datum->fehler().toStdString();
    EXPECT_TRUE(f.datum->property("ungueltig").toBool());
    EXPECT_EQ(f.datum->datum(), QDate(2025, 6, 1));

    f.anderes->setFocus();
    verlasse(f.datum);
    testsupport::warteBis([&] { return f.focusWidget() == f.datum; }, 2000);
    EXPECT_EQ(f.focusWidget(), f.datum) << "the refused field gives the focus back to itself";
    EXPECT_EQ(f.datum->text(), "31.02.2025") << "the typed text stays to be mended";

    tippeNeu(f.datum, "28.2.25");
    verlasse(f.datum);
    EXPECT_TRUE(f.datum->fehler().isEmpty());
    EXPECT_FALSE(f.datum->property("ungueltig").toBool());
    EXPECT_EQ(f.datum->datum(), QDate(2025, 2, 28));
}

// A click on a button or a shortcut while the field holds a refused date (a pflicht field emptied too) does not reach
// the button: the window would take the date held before as the user's. After mending it, they do.
TEST(DatumFeld, ClickOrShortcutWhileRefusedDoesNotAct) {
    for (const char* getippt : {"31.02.2025", "3102", ""}) {
        Fenster f;
        testsupport::warteBis([&] { return f.isActiveWindow(); }, 2000);
        int gespeichert = 0;
        auto* speichern = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &f);
        QObject::connect(speichern, &QShortcut::activated, [&] { ++gespeichert; });
        f.datum->setPflicht(true);
        f.datum->setDatum(QDate(2025, 6, 1));
        f.datum->setFocus();
        tippeNeu(f.datum, getippt);
        klicke(f.ok);
        testsupport::warteBis([&] { return f.focusWidget() == f.datum; }, 2000);
        EXPECT_EQ(f.result(), QDialog::Rejected) << getippt << ": the button took the held date as typed";
        EXPECT_TRUE(f.isVisible()) << getippt;
        EXPECT_FALSE(f.datum->fehler().isEmpty()) << getippt;
        EXPECT_EQ(f.focusWidget(), f.datum) << getippt;
        EXPECT_EQ(f.datum->text(), getippt) << getippt;

        // Nor does a click into a list take another row meanwhile.
        auto* liste = new QTableWidget(2, 1, &f);
        for (int r = 0; r < 2; ++r) liste->setItem(r, 0, new QTableWidgetItem(QString::number(r)));
        f.layout()->addWidget(liste);
        liste->show();
        QApplication::processEvents();
        liste->setCurrentCell(0, 0);
        klicke(liste->viewport(), liste, liste->visualItemRect(liste->item(1, 0)).center());
        testsupport::warteBis([&] { return f.focusWidget() == f.datum; }, 2000);
        EXPECT_EQ(liste->currentRow(), 0) << getippt;

        // A shortcut (Ctrl+S, a button's Alt+letter) does not act on the held date either.
        QKeyEvent strgS(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
        QApplication::sendEvent(f.datum, &strgS);
        EXPECT_EQ(gespeichert, 0) << getippt << ": the shortcut took the held date as typed";
        EXPECT_EQ(f.datum->text(), getippt) << getippt;

        // Nor does Escape close the window over it, where a save question would take the held date.
        testsupport::taste(f.datum, Qt::Key_Escape);
        EXPECT_TRUE(f.isVisible()) << getippt << ": Escape closed over the typed date";
        EXPECT_EQ(f.datum->text(), getippt) << getippt;

        tippeNeu(f.datum, "28.2.25");
        QApplication::sendEvent(f.datum, &strgS);
        EXPECT_EQ(gespeichert, 1) << getippt;
        klicke(f.ok);
        EXPECT_EQ(f.result(), QDialog::Accepted) << getippt;
        EXPECT_EQ(f.datum->datum(), QDate(2025, 2, 28)) << getippt;
    }
}

// Empty stays empty (a null date, never a stand-in like 01.01.1900); a field that must hold a date
// refuses to be emptied, a range refuses what lies outside it; read-only fields refuse nothing.
TEST(DatumFeld, EmptyRequiredRangeAndReadOnly) {
    Fenster f;
    EXPECT_TRUE(f.datum->leer());
    EXPECT_TRUE(f.datum->text().isEmpty());
    EXPECT_TRUE(f.datum->wert().isNull());
    EXPECT_EQ(f.datum->wert().typeId(), QMetaType::QDate);
    verlasse(f.datum);
    EXPECT_TRUE(f.datum->datum().isNull());

    f.datum->setDatum(QDate(2025, 6, 1));
    tippeNeu(f.datum, "");
    verlasse(f.datum);
    EXPECT_TRUE(f.datum->leer()) << "emptied by the user";

    f.datum->setPflicht(true);
    f.datum->setDatum(QDate(2025, 6, 1));
    tippeNeu(f.datum, "");
    verlasse(f.datum);
    EXPECT_FALSE(f.datum->fehler().isEmpty());
    EXPECT_EQ(f.datum->datum(), QDate(2025, 6, 1));

    f.datum->setPflicht(false);
    f.datum->setBereich(QDate(2025, 1, 1), QDate(2025, 12, 31));
    tippeNeu(f.datum, "1.1.26");
    verlasse(f.datum);
    EXPECT_EQ(f.datum->fehler(), "Das Datum muss zwischen dem 01.01.2025 und dem 31.12.2025 liegen.");

    f.datum->setDatum(QDate(2025, 6, 1));
    f.datum->setReadOnly(true);
    f.datum->setText("kein Datum");
    verlasse(f.datum);
    EXPECT_TRUE(f.datum->fehler().isEmpty());
    f.datum->zeigeKalender();
    EXPECT_FALSE(f.datum->kalender()->isVisible()) << "no calendar while read-only";
}

// The calendar opens on the field's date, on today while empty; a day picked there is the field's date
// and a change like typing.
TEST(DatumFeld, CalendarOpensOnTheDateOrToday) {
    Fenster f;
    core::EditState state;
    core::meldeAenderungen(state, {f.datum});
    state.wechsle(core::Modus::Aendern);
    f.datum->zeigeKalender();
    QCalendarWidget* k = f.datum->kalender();
    EXPECT_TRUE(k->isVisible());
    const QDate heute = QDate::currentDate();
    EXPECT_EQ(std::pair(k->yearShown(), k->monthShown()), std::pair(heute.year(), heute.month()));
    EXPECT_TRUE(f.datum->leer()) << "opening the calendar gives no date";

    emit k->clicked(QDate(2025, 6, 1));
    EXPECT_FALSE(k->isVisible());
    EXPECT_EQ(f.datum->text(), "01.06.2025");
    EXPECT_TRUE(state.geaendert());

    f.datum->setDatum(QDate(2019, 11, 5));
    taste(f.datum, Qt::Key_F4);
    EXPECT_EQ(std::pair(k->yearShown(), k->monthShown()), std::pair(2019, 11));
    EXPECT_EQ(k->selectedDate(), QDate(2019, 11, 5));
}

TEST(ZeitFeld, TypedTimeIsTakenAndImpossibleRefused) {
    Fenster f;
    QList<QTime> gemeldet;
    QObject::connect(f.zeit, &core::ZeitFeld::zeitGeaendert, [&](const QTime& t) { gemeldet << t; });
    for (const char* getippt : {"0800", "8:00", "08:00"}) {
        f.zeit->setZeit({});
        tippe(f.zeit, getippt);
        verlasse(f.zeit);
        EXPECT_EQ(f.zeit->text(), "08:00") << getippt;
        EXPECT_EQ(f.zeit->zeit(), QTime(8, 0)) << getippt;
    }
    EXPECT_EQ(gemeldet.size(), 3);
    tippeNeu(f.zeit, "25:00");
    verlasse(f.zeit);
    EXPECT_TRUE(f.zeit->fehler().contains("keine gültige Uhrzeit"));
    EXPECT_EQ(f.zeit->zeit(), QTime(8, 0));
    f.zeit->setZeit({});
    EXPECT_TRUE(f.zeit->fehler().isEmpty());
    EXPECT_EQ(f.zeit->text(), "");
}

} // namespace
