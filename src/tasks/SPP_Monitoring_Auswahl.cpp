/*
 * Builds the SQL conditions that pick orders on the monitoring pages from the marked inspection
 * kinds, a status choice, a period and an order number. PrfArtAuswahl loads the kinds from the
 * code list and keeps their marks. The two filter functions turn marks and status into conditions,
 * auftragsSelektion joins them, and auftragAbfrage sets the result into the order query with a
 * sort list. Values travel as binds beside the text, so a condition and its binds have to be
 * handed on together and in the same order.
 */
#include "tasks/SPP_Monitoring_Auswahl.h"

#include "core/DataModule.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/DateText.h"

#include <QHash>

namespace tasks {

PrfArtAuswahl PrfArtAuswahl::laden(core::TDataModule01& dm) {
    QList<PrfArtZeile> arten;
    // the family's head row (LfdNr = Gruppe) names the family, it is no kind
    db::Conditions w(dm.db().dialect());
    w.equals(QStringLiteral("SA"), QStringLiteral("FI"));
    w.likeCI(QStringLiteral("Abk"), QStringLiteral("AUFTRAGSART"));
    // The NULL test is needed because in SQL a comparison with NULL is not true: a kind without
    // Gruppe would otherwise drop out.
    w.add(QStringLiteral("LfdNr<>Gruppe OR Gruppe IS NULL"));
    const auto rows = dm.db().select(QStringLiteral("SELECT ArtLfdNr, ArtNr, Bezeichnung FROM ") +
                                         db::Resolver(dm.db()).table(QStringLiteral("VAKO058")) + w.where() +
                                         QStringLiteral(" ORDER BY ArtLfdNr"),
                                     w.binds());
    for (const db::Row& r : rows)
        arten.append({true, r.str(QStringLiteral("ArtLfdNr")), r.str(QStringLiteral("ArtNr")), r.str(QStringLiteral("Bezeichnung"))});
    PrfArtAuswahl a;
    a.setzeArten(arten);
    return a;
}

// Rebuilds the grid from scratch. Marks that come in with the rows are overwritten with "JA",
// which agrees with the "JA" of row 0.
void PrfArtAuswahl::setzeArten(const QList<PrfArtZeile>& arten) {
    zeilen_.clear();
    zeilen_.append({true, QStringLiteral("A"), QStringLiteral("ALLE"), QStringLiteral("ALLE Prüfarten anzeigen")});
    for (PrfArtZeile z : arten) {
        z.ja = true;
        zeilen_.append(z);
    }
}

// Row 0 is derived from the kind rows after each toggle. With three kinds all "JA", a double click
// on row 2 sets it and row 0 to "NEIN"; a second one finds all three "JA" again and puts row 0
// back.
void PrfArtAuswahl::doppelklick(int row) {
    if (row < 0 || row >= count()) return;
    const bool ja = !zeilen_[row].ja;
    zeilen_[row].ja = ja;
    if (row == 0) {
        for (PrfArtZeile& z : zeilen_) z.ja = ja;
        return;
    }
    bool alleJa = true;
    for (int i = 1; i < count(); ++i) alleJa = alleJa && zeilen_[i].ja;
    zeilen_[0].ja = alleJa;
}

// Row 0 carries "A", which equals no number, so it goes to "NEIN" and the kind condition takes
// effect. A number that is not in the list leaves every row at "NEIN".
void PrfArtAuswahl::nurArt(int artLfdNr) {
    const QString nr = QString::number(artLfdNr);
    for (PrfArtZeile& z : zeilen_) z.ja = z.nr == nr;
}

// Starts at 1 because row 0 is no kind. This list skips rows with an empty number, gewaehlt()
// those whose number does not parse, so the two lists must not be paired by index.
QStringList PrfArtAuswahl::li_prfart() const {
    QStringList codes;
    for (int i = 1; i < count(); ++i)
        if (zeilen_[i].ja && !zeilen_[i].nr.isEmpty()) codes << zeilen_[i].artNr;
    return codes;
}

QList<int> PrfArtAuswahl::gewaehlt() const {
    QList<int> nummern;
    for (int i = 1; i < count(); ++i) {
        bool ok = false;
        const int nr = zeilen_[i].nr.toInt(&ok);
        if (zeilen_[i].ja && ok) nummern << nr;
    }
    return nummern;
}

// Three outcomes: no condition while row 0 reads "JA", a list of numbers when kinds are chosen,
// and for an empty choice either no rows or no restriction, as the caller asks.
void artFilter(db::Conditions& w, const PrfArtAuswahl& a, const QString& column, bool keineHeisstNichts) {
    if (a.alle()) return;
    const QList<int> arten = a.gewaehlt();
    if (!arten.isEmpty()) w.in(column, arten);
    else if (keineHeisstNichts) w.nothing();
}

// Index 4 and values outside the cases add nothing, so every status passes. The cases add text and
// binds to w in step, which keeps the placeholders in line with their values.
void atrStatusFilter(db::Conditions& w, int index, const QDate& heute, const QDate& von, const QDate& bis) {
    // the status text starts with its digit; a bare digit is a status too
    const auto status = [](QStringList ziffern) {
        QString sql;
        QVariantList binds;
        for (const QString& z : ziffern) {
            // For "2" and "3" this gives (Status LIKE ? OR Status LIKE ?) with the binds "2%" and
            // "3%". The brackets hold the alternatives together when more text follows.
            sql += (sql.isEmpty() ? QString() : QStringLiteral(" OR ")) + QStringLiteral("Status LIKE ?");
            binds << z + QLatin1Char('%');
        }
        return std::pair{QLatin1Char('(') + sql + QLatin1Char(')'), binds};
    };
    const auto add = [&w](const std::pair<QString, QVariantList>& p) { w.add(p.first, p.second); };
    const auto verspaetet = [&] {
        // With heute on the 20th, an order is late if it was to start before the 15th or to end
        // before the 13th. The comparison is strict: a start on the 15th is not late yet.
        w.add(QStringLiteral("StartDatum<? OR EndDatumPlan<?"), {heute.addDays(-5), heute.addDays(-7)});
    };
    switch (index) {
    case 0: {
        auto p = status({QStringLiteral("0")});
        // An order without an actual start date counts here whatever digit its status has.
        w.add(p.first + QStringLiteral(" OR StartDatumIST IS NULL"), p.second);
        w.isNull(QStringLiteral("EndDatumTats"));
        break;
    }
    case 1:
        add(status({QStringLiteral("1")}));
        w.isNull(QStringLiteral("EndDatumTats"));
        break;
    case 2:
        add(status({QStringLiteral("2"), QStringLiteral("3")}));
        w.days(QStringLiteral("EndDatumTats"), von, bis);
        w.notNull(QStringLiteral("EndDatumTats"));
        break;
    case 3:
        add(status({QStringLiteral("0"), QStringLiteral("1")}));
        verspaetet();
        w.isNull(QStringLiteral("EndDatumTats"));
        break;
    case 5:
        // Unlike case 3 this one does not ask for an empty EndDatumTats, so orders with an actual
        // end date are found as well.
        add(status({QStringLiteral("7")}));
        verspaetet();
        break;
    default: break;
    }
}

AuftragsSelektion auftragsSelektion(core::TDataModule01& dm, const AuftragsAuswahl& a) {
    db::Conditions w(dm.db().dialect());
    // NOT LIKE is not true for NULL, so orders without a number need their own alternative to stay
    // in.
    w.add(QStringLiteral("AtrNrS NOT LIKE ? OR AtrNrS IS NULL"), {QStringLiteral("S-%")});
    atrStatusFilter(w, a.atrStatus, a.heute, a.von, a.bis);
    const QString nr = a.atrNrS.trimmed();
    // An order number replaces the period and the kinds, but the status condition above and the
    // customer filter below still apply. A number of blanks counts as none.
    if (!nr.isEmpty()) {
        w.equals(QStringLiteral("AtrNrS"), nr);
    } else {
        w.days(QStringLiteral("StartDatum"), a.von, a.bis);
        artFilter(w, a.arten, QStringLiteral("AtrArtKz"), true);
    }
    if (!a.eigeneDb) kundenFilter(w, dm, a.akt_kunde, QStringLiteral("LfdNr_VAKO001"));
    AuftragsSelektion s;
    s.alleArten = a.arten.alle();
    s.arten = a.arten.gewaehlt();
    s.li_prfart = a.arten.li_prfart();
    s.atrStatus = a.atrStatus;
    s.bedingung = w.text();
    s.binds = w.binds();
    return s;
}

// Only column names from this table and a fixed direction reach the SQL text. The direction goes
// to the first column alone: "treetitle" with " DESC " gives "TreeTitle DESC, AtrArt, StartDatum".
// Any direction other than DESC sorts ascending.
QString auftragOrder(const QString& sortFeld, const QString& sortRichtung) {
    static const QHash<QString, QString> folge = {
        {"ATRNRS", "AtrNrS%1"},
        {"TREETITLE", "TreeTitle%1, AtrArt, StartDatum"},
        {"STARTDATUM", "StartDatum%1, AtrArt, EndDatumTats"},
        {"ENDDATUMPLAN", "EndDatumPlan%1, AtrArt, EndDatumTats, StartDatum"},
        {"ENDDATUMTATS", "EndDatumTats%1, AtrArt, EndDatumPlan, StartDatum"},
        {"ATRART", "AtrArt%1, StartDatum, EndDatumTats"},
        {"ATRBEZEICHNUNG", "AtrBezeichnung%1, AtrNrS"},
        {"AUSF_NAME1", "Ausf_Name1%1, AtrArt, AtrNrS"},
        {"STATUS", "Status%1, StartDatum, AtrArt, AtrNrS"},
        {"LFDNR", "LfdNr%1"},
        {"STARTDATUMIST", "StartDatumIST%1"}};
    const QString richtung = sortRichtung.trimmed().compare(QStringLiteral("DESC"), Qt::CaseInsensitive) == 0
                                 ? QStringLiteral(" DESC")
                                 : QString();
    return folge.value(sortFeld.trimmed().toUpper(), QStringLiteral("AtrNrS%1")).arg(richtung);
}

core::GridQuery auftragAbfrage(core::TDataModule01& dm, const MonitorTabellen& t, const AuftragsAuswahl& a, bool baum,
                               const QString& sortFeld, const QString& sortRichtung) {
    AuftragsAuswahl mitDb = a;
    // The tables decide whether this is the customer's own database; the value the caller set in
    // eigeneDb is overwritten in the copy.
    mitDb.eigeneDb = t.eigeneDb;
    const AuftragsSelektion s = auftragsSelektion(dm, mitDb);
    // ExtDBNr/ExtAtrNrS are the order's own database and its number there; page 0 looks contents up by them
    const QString sql =
        QStringLiteral("SELECT TreeTitle, StartDatum, StartDatumIST, EndDatumPlan, EndDatumTats, AtrKat, AtrArt, AtrBezeichnung, "
                       "Ausf_Name1, Status, LfdNr, AtrArtKz, AtrNrS, Mandant, LfdNr_VAKO001, LfdNr_VAKO005, AbrReNr, AtrNr, "
                       "AtrJahr, EBelegNr, EBelegDat, EIBelegNr, EIBelegDat, EBelegErl, AbrDatum, ExtDBNr, ExtAtrNrS FROM ") +
        t.vako061 + (s.bedingung.isEmpty() ? QString() : QStringLiteral(" WHERE ") + s.bedingung);
    const QString feld = baum ? QStringLiteral("STARTDATUM") : sortFeld;
    // The customer number leads the sort, so the orders of one customer stay together whatever
    // field is chosen.
    return {sql, s.binds, QStringLiteral("LfdNr_VAKO001, ") + auftragOrder(feld, sortRichtung), QStringLiteral("LfdNr"),
            QStringLiteral("LfdNr")};
}

bool statusGesperrt(const core::TDataModule01& dm, int prfErg) {
    return dm.GlZugriff < 99 && (prfErg == 3 || prfErg == 4);
}

// Equal dates give the short form with its leading blank; otherwise both ends are named.
QString zeitraumText(const QDate& von, const QDate& bis) {
    if (von != bis) return QStringLiteral("vom ") + platform::dateText(von) + QStringLiteral(" bis ") + platform::dateText(bis);
    return QStringLiteral(" dem ") + platform::dateText(bis);
}

QString keineAuftraege(const QDate& von, const QDate& bis) {
    return QStringLiteral("Hinweis:\r\n\r\nIm selektierten Datumsbereich \r\n") + zeitraumText(von, bis) +
           QStringLiteral("\r\nsind keine entsprechenden Aufträge vorhanden.");
}

} // namespace tasks
