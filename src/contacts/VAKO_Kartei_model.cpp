/*
 * Builds the queries, columns and colours behind the record card's lists. ticketAbfrage and
 * pickAbfrage put their filters into a db::Conditions object and take both the WHERE text and its
 * bind values from it, so the two stay in step. KarteiModel shows the entry list: setListe lays
 * out the columns and then runs the query, while the style hook set in the constructor colours
 * each cell from farben_, dbName_ and the date band of its row.
 */
#include "contacts/VAKO_Kartei_model.h"

#include "contacts/VAKO_Kartei.h"
#include "core/DataModule.h"
#include "db/Conditions.h"
#include "platform/DateText.h"

#include <QFont>

namespace contacts {

core::GridQuery ticketAbfrage(core::TDataModule01& dm, int lfdNr001, int ticket, bool nurOffene) {
    db::Conditions w(dm.db().dialect());
    w.equals(QStringLiteral("LfdNr_VAKO001"), lfdNr001);
    // A ticket of 0 or less stands for no particular ticket: the list then takes the rows with
    // Ticket_1 above 0, which leaves out entries without a ticket number. With ticket 7 only the
    // rows of ticket 7 remain.
    if (ticket > 0) w.equals(QStringLiteral("Ticket_1"), ticket);
    else w.compare(QStringLiteral("Ticket_1"), QStringLiteral(">"), 0);
    if (nurOffene) w.isNull(QStringLiteral("Erledigt"));
    return {QStringLiteral("SELECT LfdNr, LfdNr_VAKO001, Ticket_1, DokDat, Text, Erledigt, Status FROM VAKO011") + w.where(),
            w.binds(), QStringLiteral("Ticket_1"), QStringLiteral("LfdNr"), QStringLiteral("LfdNr")};
}

core::GridQuery pickAbfrage(core::TDataModule01& dm, PickListe l, int lfdNr001, const QString& suchSpalte, const QString& getippt) {
    db::Conditions w(dm.db().dialect());
    // Typed text that is only blanks counts as nothing typed, so the list stays unfiltered. Blanks
    // around the text are dropped before the search.
    if (!suchSpalte.isEmpty() && !getippt.trimmed().isEmpty()) w.contains(suchSpalte, getippt.trimmed());
    QString sql, order;
    switch (l) {
    case PickListe::Kontakte:
        sql = QStringLiteral("SELECT LfdNr, KdNr, SuchName, Name1, Name2 FROM VAKO001");
        order = QStringLiteral("SuchName, Name1, Name2");
        break;
    case PickListe::Personal:
        sql = QStringLiteral("SELECT LfdNr, PersonalNr, SuchName, Name1, Name2 FROM VAKO005");
        order = QStringLiteral("Name1, Name2");
        break;
    case PickListe::Arten:
        // the colours come along, so the kinds are read once for the pick list and the grid
        sql = QStringLiteral("SELECT LfdNr, Abk, Bezeichnung, SFarbe1 FROM VAKO058");
        w.equals(QStringLiteral("SA"), QStringLiteral("K"));
        order = QStringLiteral("Abk");
        break;
    case PickListe::Auftraege:   // the contact's orders in tenant mode
        sql = QStringLiteral("SELECT LfdNr, TreeTitle, LfdNr_VAKO005, AtrBezeichnung FROM VAKO061");
        w.compare(QStringLiteral("LfdNr"), QStringLiteral(">"), 0);
        // lfdNr001 is used for this list alone, and only while GlMandSys is not 0. Otherwise the
        // orders are not narrowed to a contact, whatever was passed.
        if (dm.GlMandSys != 0) w.equals(QStringLiteral("LfdNr_VAKO001"), lfdNr001);
        order = QStringLiteral("TreeTitle");
        break;
    }
    return {sql + w.where(), w.binds(), order, QStringLiteral("LfdNr"), QStringLiteral("LfdNr")};
}

QList<core::GridColumn> ticketSpalten() {
    return {{"DokDat", "Datum", 10, core::GridFormat::Date}, {"Ticket_1", "Ticket", 7}, {"Text", "Text", 40}};
}

core::GridStyle ticketStil(const db::Row& r) {
    core::GridStyle st;
    st.foreground = r.isNull(QStringLiteral("Erledigt")) ? QColor(Qt::black) : QColor(0, 128, 0);
    return st;
}

QColor bandFarbe(const QColor& basis, int band, int zeile) {
    // The two steps multiply. On a white basis (255) an odd band gives about 232, and an odd row
    // within it about 225; an even row in an even band keeps the basis.
    QColor c = band % 2 ? basis.darker(110) : basis;
    return zeile % 2 ? c.darker(103) : c;
}

KarteiModel::KarteiModel(db::Connection& c, QObject* parent) : core::GridModel(c, parent) {
    setBandField(QStringLiteral("dokdat"));
    setRandomAccess(true);   // the card opens at its newest entry, the last of the list
    // The hook reads farben_ and dbName_ through this at every call, so values set after
    // construction count from the next paint on. The current date is also fetched per call and not
    // kept.
    setStyleHook([this](const db::Row& r, int zeile, int spalte) {
        const ZeilenStil st = zeilenStil(r, farben_, dbName_, QDate::currentDate());
        core::GridStyle g;
        g.foreground = st.text;
        g.background = bandFarbe(st.hintergrund, band(zeile), zeile);
        g.italic = st.kursiv;
        g.bold = spalte == 0 && bandStart(zeile);   // the date heads its band
        return g;
    });
}

bool KarteiModel::setListe(const KarteiSql& q, bool mitKontakt, bool mitObjekt, QString* error) {
    using core::GridFormat;
    // The date has to stay the first column, because the style hook sets column 0 bold at the
    // start of a band. The list has 10 columns, or 12 with both contact and object.
    QList<core::GridColumn> spalten = {{"dokdat", "Datum", 10, GridFormat::Date, 0, {}, false, true},
                                       {"sa", "SA", 10},
                                       {"text", "Text", 100}};
    if (mitKontakt) spalten.append({"suchname", "Kontakt", 20});
    spalten += QList<core::GridColumn>{{"vorlagedatum", "Vorlage", 10, GridFormat::Date},
                                       {"ticket_1", "TNr", 3, GridFormat::Text, 0, {}, true},
                                       {"erledigt", "Erledigt", 10, GridFormat::Date},
                                       {"erstdat", "Erstellt", 10, GridFormat::Date},
                                       {"erstkenn", "Kenn", 5},
                                       {"lfdnr", "KId", 7}};
    if (mitObjekt) spalten.append({"lfdnr_vako010", "OId", 7});
    spalten.append({"lfdnr_vako005", "MId", 4});
    setColumns(spalten);
    return setQuery({q.text, q.binds, q.orderBy, {}, QStringLiteral("lfdnr")}, error);
}

void KarteiModel::setFarben(const QHash<QString, QColor>& farben) {
    farben_ = farben;
    // New colours change no data, so the views must be told to repaint the whole range. Without
    // rows there is no valid last index to report.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

} // namespace contacts
