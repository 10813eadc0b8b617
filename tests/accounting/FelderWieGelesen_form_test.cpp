// The bookkeeping windows that save a record they read: the row stored with hard values in every column
// (texts at their column's full length, one ending in a character outside the BMP, NULL and "", a no-break
// blank, a date-time at 08:00); the real window opens it, the user changes one other field and saves: every
// other column stays byte for byte as stored.
#include "accounting/BuchPar.h"
#include "accounting/Buchen.h"
#include "accounting/Buchen_form.h"
#include "accounting/Journal.h"
#include "accounting/Rechnung.h"
#include "accounting/ZahEinVw_form.h"
#include "RechDaten.h"
#include "core/Grid.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/FelderWieGelesen.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using core::Record;
using platform::Decimal;
using testsupport::kind;

namespace {

using namespace testsupport::felder;

class BuchhaltungWieGelesen;
using Fenster = testsupport::felder::Fenster<BuchhaltungWieGelesen>;

class BuchhaltungWieGelesen : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        testrech::grundlage(dm(), ordner_.path());
        testrech::kunde(dm(), 1, "Ahrensburg");
        dm().GlBetriebe = false;
        dm().GlNKz = "TS";
        accounting::TFrmVAKO_ZahEinVw::gemerktesKonto.clear();
    }

public:
    // An invoice of 95,20 booked as the invoice run books it; its row is taken away, the table stores its own.
    Record gebuchteRechnung() {
        accounting::Position p;
        p.betrag = Decimal(8000, 2);
        p.steuer = Decimal(1900, 2);
        accounting::Beleg b;
        b.lfdNr001 = 1;
        b.suchName = "AHRENSBURG";
        b.datum = std::max(QDate::currentDate().addDays(-10), QDate(QDate::currentDate().year(), 1, 1));
        b.faellig = b.datum.addDays(14);
        EXPECT_TRUE(accounting::berechneSummen(accounting::mwstSaetze(dm()), {p}, b.summen).ok());
        const auto g = accounting::Rechnungen(dm()).rechnungBuchen(b, accounting::BuchParameter(dm()).konten());
        EXPECT_TRUE(g.ok()) << g.message.toStdString();
        const Record r = Record::fromRow(*conn().first("SELECT * FROM VAKO062 WHERE LfdNr=?", {g.lfdNr}));
        conn().execute("DELETE FROM VAKO062 WHERE LfdNr=?", {g.lfdNr});
        return r;
    }
    // An incoming invoice on account 4000, booked as the booking form books it.
    accounting::Gebucht eingangsrechnung(const QString& belegNr, const Decimal& brutto, const QString& steuer, const QString& text) {
        accounting::Journal j(dm(), QStringLiteral("VAKO065"));
        accounting::BuchEingabe e;
        e.art = QLatin1Char('R');
        e.belegDatum = QDate(QDate::currentDate().year(), 3, 6);
        e.belegNr = belegNr;
        e.konto = "4000";
        e.brutto = brutto;
        e.steuerFeld = steuer;
        e.text = text;
        EXPECT_TRUE(accounting::pruefeEingabe(e).isEmpty());
        return accounting::buche(dm(), j, e, accounting::BuchParameter(dm()).konten());
    }
    // An incoming invoice of 119,00; its primary row is taken away.
    Record gebuchteEingangsrechnung() {
        const accounting::Gebucht g = eingangsrechnung("ER-77", Decimal(11900, 2), "19", "Holz");
        EXPECT_TRUE(g.ok()) << g.message.toStdString();
        const Record r = Record::fromRow(*conn().first("SELECT * FROM VAKO065 WHERE ReferenzNr=? AND BuchKZ='P'", {g.referenzNr}));
        conn().execute("DELETE FROM VAKO065 WHERE SLfdNr=?", {r.value("SLfdNr")});
        return r;
    }

    // The payment window on the invoice: the field typed over ("yyyy-MM-dd" typed as the window shows a
    // day), "Speichern" without a payment, no further payment.
    void zahlung(int lfdNr, QLineEdit* accounting::TFrmVAKO_ZahEinVw::*feld, const QString& wert) {
        accounting::TFrmVAKO_ZahEinVw f(dm(), nullptr, true, 1, lfdNr);
        f.show();
        ASSERT_EQ(f.GridRe->model()->rowCount(), 1);
        testsupport::klickeZeile(f.GridRe, 0);
        f.bearbeiten();
        ASSERT_TRUE(f.BtnSpeichern->isEnabled()) << msgs.texts().join(" | ").toStdString();
        testsupport::bearbeite(f.*feld, QDate::fromString(wert, Qt::ISODate).toString("dd.MM.yyyy"));
        msgs.answerNext(platform::MsgAnswer::No);   // "Weiteren Zahlungseingang erfassen?"
        EXPECT_TRUE(f.speichern()) << msgs.texts().join(" | ").toStdString();
    }
    // The booking form on the transaction: "Ändern", the cell of the primary row typed over, "Änderung
    // buchen". The transaction's other rows, untouched, keep every column, their stamps too.
    void buchung(int sLfdNr, int spalte, const QString& wert) {
        const qint64 ref = conn().scalar("SELECT ReferenzNr FROM VAKO065 WHERE SLfdNr=?", {sLfdNr}).toLongLong();
        const QString andere = "SELECT * FROM VAKO065 WHERE ReferenzNr=? AND SLfdNr<>? ORDER BY SLfdNr";
        const auto zeilen = [&] {
            std::vector<std::string> l;
            for (const db::Row& r : conn().select(andere, {ref, sLfdNr})) {
                const Record rec = Record::fromRow(r);
                for (const QString& s : rec.fields()) l.push_back(s.toStdString() + "=" + roh(rec.value(s)));
            }
            return l;
        };
        const auto vorher = zeilen();
        {
            accounting::TFrm_VAKO_Buchen f(dm());
            f.show();
            kind<QPushButton>(f, "BtnAbbruch")->click();
            auto* liste = kind<QTableView>(f, "GridJournal");
            const auto* modell = qobject_cast<const core::GridModel*>(liste->model());
            ASSERT_TRUE(modell);
            for (int i = 0; i < modell->rowCount(); ++i)
                if (modell->row(i).toLongLong(QStringLiteral("ReferenzNr")) == ref) liste->selectRow(i);
            kind<QPushButton>(f, "BtnAendern")->click();
            ASSERT_EQ(f.modus(), 'X') << msgs.texts().join(" | ").toStdString();
            auto* grid = kind<QTableWidget>(f, "GridAendern");
            for (int i = 0; i < grid->rowCount(); ++i)
                if (grid->item(i, 0)->text().toInt() == sLfdNr) grid->item(i, spalte)->setText(wert);
            kind<QPushButton>(f, "BtnAendBuchen")->click();
            EXPECT_EQ(f.modus(), 'I') << msgs.texts().join(" | ").toStdString();
        }
        EXPECT_EQ(zeilen(), vorher) << "the rows the user left alone";
    }

    QTemporaryDir ordner_;
    platform::ScriptedMessages msgs;
};

TEST_F(BuchhaltungWieGelesen, AFieldLeftAloneGoesBackExactlyAsStored) {
    const Record re = gebuchteRechnung();
    const Record p = gebuchteEingangsrechnung();
    const int jahr = QDate::currentDate().year();
    const Fenster fenster[] = {
        {"payment", "VAKO062",
         Record{{"Mandant", 1}, {"LfdNr", 51}, {"ReJahr", re.value("ReJahr")}, {"ReNr", re.value("ReNr")}, {"TreeTitle", voll("R-", 32, kBau)},
                {"LfdNr_VAKO001", 1}, {"ReDat", re.value("ReDat")}, {"ReBetrag", "95.20"}, {"MWStBetrag1", "15.20"}, {"MWStBetrag2", 0},
                {"MWStBetrag3", QVariant()}, {"MWStBetrag4", QVariant()}, {"MWStSatz1", "19"}, {"MWStSatz2", "7"}, {"MWStSatz3", QVariant()},
                {"MWStSatz4", 0}, {"ReWKz", ""}, {"ZahlBed", voll("Z", 5, kBau)}, {"ErstFaellig", QDate(jahr, 1, 16)},
                {"NaechstFaellig", QDate(jahr, 2, 1)}, {"JournalNr", re.value("JournalNr")}, {"ReferenzNr", re.value("ReferenzNr")},
                {"BuchDat", kAcht}, {"APZ_Nr", QVariant()}, {"ErstDat", kAcht}, {"ErstKenn", "7"}, {"GesEingang", QVariant()},
                {"ErstEinDat", QVariant()}, {"LetztEinDat", QVariant()}, {"ErlKz", QVariant()}, {"ReStatus", ""}, {"MahnKz", "1"},
                {"MahnDat1", QDate(jahr, 1, 20)}, {"MahnDat2", QVariant()}, {"MahnDat3", QVariant()}},
         "NaechstFaellig", QString("%1-02-15").arg(jahr), {"AendDat", "AendKenn"},
         [](BuchhaltungWieGelesen& t, int lfdNr, const QString& wert) { t.zahlung(lfdNr, &accounting::TFrmVAKO_ZahEinVw::EdtNFaellig, wert); }},
        {"booking form", "VAKO065",
         Record{{"SLfdNr", p.value("SLfdNr")}, {"ReferenzNr", p.value("ReferenzNr")}, {"JournalNr", p.value("JournalNr")},
                {"BDat", QDateTime(QDate(jahr, 3, 6), QTime(8, 0))}, {"BelegNr", voll("E", 15, kBau)}, {"Vorgang", voll("Holz ", 120, kBau)},
                {"VKonto", p.value("VKonto")}, {"GKonto", p.value("GKonto")}, {"Betrag", p.value("Betrag")}, {"WKz", QVariant()},
                {"Faellig", QVariant()}, {"Sconto", 0}, {"Betrieb", ""}, {"Kostenstelle", voll("K", 25, kBau)},
                {"DebKredName", "Holz" + kNbsp + "Handel "}, {"DebKredKto", QVariant()}, {"KdKto", ""}, {"Steuer", p.value("Steuer")},
                {"StKz", p.value("StKz")}, {"BuchKZ", p.value("BuchKZ")}, {"ErlKz", p.value("ErlKz")}, {"KontoArt", p.value("KontoArt")},
                {"BuchDat", kAcht}, {"ErstKenn", "7"}, {"ErstDat", kAcht}, {"AendDat", QVariant()}, {"AendKenn", QVariant()},
                {"LoeDat", QVariant()}, {"LoeKenn", QVariant()}, {"Periodenabschl", QVariant()}},
         "BelegNr", "ER-78", {"AendDat", "AendKenn"},
         [](BuchhaltungWieGelesen& t, int sLfdNr, const QString& wert) { t.buchung(sLfdNr, 2, wert); }, "SLfdNr"},
    };
    // the booking's other rows: one without a text, one with an empty voucher number
    conn().execute("UPDATE VAKO065 SET Vorgang=? WHERE SLfdNr=(SELECT MIN(SLfdNr) FROM VAKO065 WHERE ReferenzNr=?)",
                   {QVariant(QMetaType(QMetaType::QString)), p.value("ReferenzNr")});
    conn().execute("UPDATE VAKO065 SET BelegNr=? WHERE SLfdNr=(SELECT MAX(SLfdNr) FROM VAKO065 WHERE ReferenzNr=?)", {"", p.value("ReferenzNr")});
    for (const Fenster& f : fenster) {
        msgs.clear();
        pruefe(*this, conn(), f, [this] { return msgs.texts().join(" | "); });
    }
}

// A one-cent change of an amount in the millions, typed with and without thousands points, is a change
// of what was booked: the transaction is cancelled and posted anew with the cent.
TEST_F(BuchhaltungWieGelesen, AOneCentChangeTypedInTheChangeGridIsBooked) {
    const accounting::Gebucht g = eingangsrechnung("ER-1", Decimal(123456789, 2), "0", "Spielgeräte");
    ASSERT_TRUE(g.ok()) << g.message.toStdString();

    accounting::TFrm_VAKO_Buchen f(dm());
    f.show();
    kind<QPushButton>(f, "BtnAbbruch")->click();
    kind<QTableView>(f, "GridJournal")->selectRow(0);
    kind<QPushButton>(f, "BtnAendern")->click();
    ASSERT_EQ(f.modus(), 'X') << msgs.texts().join(" | ").toStdString();
    auto* grid = kind<QTableWidget>(f, "GridAendern");
    int getippt = 0;
    for (int i = 0; i < grid->rowCount(); ++i) {
        QTableWidgetItem* betrag = grid->item(i, 3);
        if (betrag->text() == "1234567,89") betrag->setText("1.234.567,90"), ++getippt;
        else if (betrag->text() == "-1234567,89") betrag->setText("-1234567,90"), ++getippt;
    }
    ASSERT_EQ(getippt, 2);
    kind<QPushButton>(f, "BtnAendBuchen")->click();
    EXPECT_EQ(f.modus(), 'I') << msgs.texts().join(" | ").toStdString();
    const db::Row neu = *conn().first("SELECT ReferenzNr, Betrag FROM VAKO065 WHERE BuchKZ='P' ORDER BY ReferenzNr DESC LIMIT 1");
    EXPECT_NE(neu.toLongLong("ReferenzNr"), g.referenzNr) << "posted anew";
    Decimal betrag = Decimal::fromDb(neu.value("Betrag"), 2);
    if (betrag < Decimal(0, 2)) betrag = -betrag;
    EXPECT_EQ(betrag.toString(), "1234567.90");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE ReferenzNr=? AND (ErlKz IS NULL OR ErlKz<>?)", {g.referenzNr, "S"}).toInt(), 0)
        << "the original cancelled";
}

} // namespace
