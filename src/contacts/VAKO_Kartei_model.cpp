#include "contacts/VAKO_Kartei_model.h"

#include "contacts/VAKO_Kartei.h"
#include "platform/DateText.h"

#include <QFont>

namespace contacts {

QList<int> datumsBaender(const db::Rows& rows, const QString& feld) {
    QList<int> out;
    out.reserve(rows.size());
    QDate vorher;
    int band = -1;
    for (const db::Row& r : rows) {
        const QDate d = r.date(feld);
        if (out.isEmpty() || d != vorher) ++band;
        vorher = d;
        out.append(band);
    }
    return out;
}

bool bandAnfang(const QList<int>& baender, int zeile) {
    return zeile >= 0 && zeile < baender.size() && (zeile == 0 || baender.at(zeile) != baender.at(zeile - 1));
}

QColor bandFarbe(const QColor& basis, int band, int zeile) {
    QColor c = band % 2 ? basis.darker(110) : basis;
    return zeile % 2 ? c.darker(103) : c;
}

void KarteiModel::setRows(db::Rows rows, bool mitKontakt, bool mitObjekt) {
    beginResetModel();
    rows_ = std::move(rows);
    baender_ = datumsBaender(rows_, QStringLiteral("dokdat"));
    spalten_ = {{"dokdat", "Datum", 10}, {"sa", "SA", 10}, {"text", "Text", 100}};
    if (mitKontakt) spalten_.append({"suchname", "Kontakt", 20});
    spalten_ += QList<Spalte>{{"vorlagedatum", "Vorlage", 10}, {"ticket_1", "TNr", 3}, {"erledigt", "Erledigt", 10},
                              {"erstdat", "Erstellt", 10},     {"erstkenn", "Kenn", 5},  {"lfdnr", "KId", 7}};
    if (mitObjekt) spalten_.append({"lfdnr_vako010", "OId", 7});
    spalten_.append({"lfdnr_vako005", "MId", 4});
    endResetModel();
}

void KarteiModel::setFarben(const QHash<QString, QColor>& farben) {
    beginResetModel();
    farben_ = farben;
    endResetModel();
}

int KarteiModel::breite(int column) const { return column >= 0 && column < spalten_.size() ? spalten_.at(column).breite : 10; }

int KarteiModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int KarteiModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(spalten_.size()); }

QVariant KarteiModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const db::Row& r = rows_.at(index.row());
    if (role == Qt::DisplayRole) {
        const QString& feld = spalten_.at(index.column()).feld;
        if (feld == QLatin1String("dokdat") && !bandAnfang(baender_, index.row())) return QString();
        if (feld == QLatin1String("dokdat") || feld == QLatin1String("vorlagedatum") || feld == QLatin1String("erledigt") ||
            feld == QLatin1String("erstdat")) {
            const QDate d = r.date(feld);
            return platform::dateText(d);
        }
        if (feld == QLatin1String("ticket_1")) return r.toInt(feld) > 0 ? QString::number(r.toInt(feld)) : QString();
        return r.str(feld);
    }
    if (role == Qt::ForegroundRole || role == Qt::BackgroundRole || role == Qt::FontRole) {
        const ZeilenStil st = zeilenStil(r, farben_, dbName_, QDate::currentDate());
        if (role == Qt::ForegroundRole) return st.text;
        if (role == Qt::BackgroundRole) return bandFarbe(st.hintergrund, baender_.value(index.row()), index.row());
        const bool datumKopf = index.column() == 0 && bandAnfang(baender_, index.row());
        if (!st.kursiv && !datumKopf) return {};   // the grid's own font
        QFont f;
        f.setItalic(st.kursiv);
        f.setBold(datumKopf);
        return f;
    }
    return {};
}

QVariant KarteiModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= spalten_.size()) return {};
    return spalten_.at(section).titel;
}

} // namespace contacts
