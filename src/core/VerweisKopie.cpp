/*
 * Checks links that are copied out of stored rows before they are written, and replaces those
 * whose target is gone by a null. Writers may announce values with vormerken and then fetch each
 * one with kopie, which looks up all open numbers of that column together and remembers the
 * answers. Each lost link leaves a note built from a KopieQuelle, and hinweisText joins the notes
 * into one message. The answers rest on rows held until the commit, so one VerweisKopien object
 * belongs to one transaction.
 */
#include "core/VerweisKopie.h"

#include "core/KundenDaten.h"
#include "core/DataModule.h"
#include "core/Vako_Tables.h"
#include "core/Verweise.h"
#include "db/Connection.h"

#include <QRegularExpression>

namespace core {

namespace {
// "VAKO020", "VAKO_7.VAKO020", "VAKO020_17" -> "VAKO020"
QString basisName(const QString& tabelle) {
    // Without a dot lastIndexOf gives -1, and mid(0) keeps the whole name.
    const QString name = tabelle.mid(tabelle.lastIndexOf(QLatin1Char('.')) + 1);
    static const QRegularExpression kopie(QStringLiteral("^(.+)_\\d+$"));
    if (const auto m = kopie.match(name); m.hasMatch() && !vakoTable(name) && isPerCustomerTable(m.captured(1))) return m.captured(1);
    return name;
}

// Reduces a value to a usable row number: " 12 " and 12 both give 12, while null, 0, negative
// numbers and other text give 0, which means no link.
qint64 kopierteNummer(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return 0;
    bool ok = false;
    const qint64 n = v.typeId() == QMetaType::QString ? v.toString().trimmed().toLongLong(&ok) : v.toLongLong(&ok);
    return ok && n > 0 ? n : 0;
}

// What the link names, in the accusative: "den Kunden 99999".
QString genannt(const Verweis& v, qint64 n) {
    const QString nr = QString::number(n);
    if (v.ziel == QLatin1String("VAKO001")) return QStringLiteral("den Kunden ") + nr;
    if (v.ziel == QLatin1String("VAKO005")) return QStringLiteral("den Mitarbeiter ") + nr;
    // The column tells the role of the object: LfdNr_VAKO010_A gives "den Spielplatz 12",
    // LfdNr_VAKO010 gives "den Datensatz 12 aus VAKO010".
    if (v.ziel == QLatin1String("VAKO010") && (v.spalte.startsWith(QLatin1String("Gruppe"), Qt::CaseInsensitive) ||
                                               v.spalte.endsWith(QLatin1String("_A"), Qt::CaseInsensitive)))
        return QStringLiteral("den Spielplatz ") + nr;
    return QStringLiteral("den Datensatz ") + nr + QStringLiteral(" aus ") + v.ziel;
}
} // namespace

// Gives the column's state, or nullptr when it is no plain link; both outcomes are remembered
// under the upper-case name. The pointer leads into spalten_, so use it before the next call for
// another column, whose insertion may move the entries.
VerweisKopien::Spalte* VerweisKopien::spalte(const QString& name) {
    const QString schluessel = name.toUpper();
    if (keineVerweise_.contains(schluessel)) return nullptr;
    if (const auto it = spalten_.find(schluessel); it != spalten_.end()) return &*it;
    // a plain link only: one whose meaning hangs on other columns is left to the write check
    const QList<const Verweis*> v = verweiseVon(basisName(tabelle_), name);
    // A column can have several links: LfdNr_VAKO030 in VAKO011 points to VAKO030 or VAKO058
    // depending on Zuordnung1. Such a column is treated here like one without a link.
    if (v.size() != 1 || !v.first()->bedingung.isEmpty()) {
        keineVerweise_.insert(schluessel);
        return nullptr;
    }
    return &spalten_[schluessel];
}

// Only collects and sends no query; numbers already looked up are not collected again.
void VerweisKopien::vormerken(const QString& name, const QVariant& wert) {
    if (Spalte* s = spalte(name); s)
        if (const qint64 n = kopierteNummer(wert); n > 0 && !s->geprueft.contains(n)) s->offen.insert(n);
}

QVariant VerweisKopien::kopie(const QString& name, const QVariant& wert, const KopieQuelle& quelle) {
    Spalte* s = spalte(name);
    const qint64 n = kopierteNummer(wert);
    if (!s || n == 0) return wert;
    // There is exactly one link here, because spalte returned a state.
    const Verweis& v = *verweiseVon(basisName(tabelle_), name).first();
    if (!s->geprueft.contains(n)) {
        // Makes the call work without an earlier vormerken.
        s->offen.insert(n);
        const QList<qint64> offen(s->offen.cbegin(), s->offen.cend());
        // One query answers all open numbers. With 7 and 9 open and only 7 stored, da gains 7 and
        // geprueft gains both, so a later kopie for 9 needs no query. Should the lookup throw, the
        // numbers stay open and do not count as checked.
        s->da.unite(verweisZiele(c_, tabelle_, v, offen));
        s->geprueft.unite(s->offen);
        s->offen.clear();
    }
    if (s->da.contains(n)) return wert;
    const QString hinweis = quelle.satz + QStringLiteral(" nennt ") + genannt(v, n) + QStringLiteral(", den es nicht mehr gibt; ") + quelle.abhilfe +
                            QLatin1Char('.');
    // Many rows copied from the same source yield the same sentence, which the user should read
    // once.
    if (!hinweise_.contains(hinweis)) hinweise_ << hinweis;
    return QVariant(QMetaType(QMetaType::Int));
}

QString VerweisKopien::hinweisText() const {
    if (hinweise_.isEmpty()) return {};
    return QStringLiteral("Hinweis:\r\n\r\n") + hinweise_.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\nGespeichert wurde ohne ") +
           (hinweise_.size() == 1 ? QStringLiteral("diesen Verweis.") : QStringLiteral("diese Verweise."));
}

// Names the row by its trimmed ident number, or by LfdNr when that is blank: art 2, "Schaukel" and
// ident " 7 " give "Das Objekt „Schaukel“ (Ident-Nr. 7)", a blank ident with LfdNr 12 gives "(Nr.
// 12)". The advice ends without a full stop because kopie adds it.
KopieQuelle objektQuelle(int lfdNr, int art, const QString& bezeichnung, const QString& identNr, const QString& spalte) {
    const QString ident = identNr.trimmed();
    KopieQuelle q;
    q.satz = (art == 0 ? QStringLiteral("Der Lagerplatz") : art == 1 ? QStringLiteral("Der Spielplatz") : QStringLiteral("Das Objekt")) +
             QStringLiteral(" „") + bezeichnung.trimmed() + QStringLiteral("“ (") +
             (ident.isEmpty() ? QStringLiteral("Nr. ") + QString::number(lfdNr) : QStringLiteral("Ident-Nr. ") + ident) + QLatin1Char(')');
    if (spalte.compare(QLatin1String("LfdNr_VAKO001"), Qt::CaseInsensitive) == 0)
        q.abhilfe = QStringLiteral("bitte im Objekt-Fenster den Kunden neu wählen");
    else if (spalte.compare(QLatin1String("LfdNr_VAKO005"), Qt::CaseInsensitive) == 0)
        q.abhilfe = QStringLiteral("bitte den Datensatz im Objekt-Fenster ändern und speichern, damit er den speichernden Mitarbeiter nennt");
    else if (spalte.compare(QLatin1String("Gruppe"), Qt::CaseInsensitive) == 0)
        q.abhilfe = QStringLiteral("bitte den Datensatz mit dem „Objekt-Umzug“ einem Spielplatz zuordnen");
    else
        q.abhilfe = QStringLiteral("bitte den Datensatz im Objekt-Fenster berichtigen");
    return q;
}

// The row must have been read with the columns of kObjektQuelleSpalten.
KopieQuelle objektQuelle(const db::Row& objekt, const QString& spalte) {
    return objektQuelle(objekt.toInt(QStringLiteral("LfdNr")), objekt.toInt(QStringLiteral("ObjektArt")), objekt.str(QStringLiteral("ObjektBezeichnung")),
                        objekt.str(QStringLiteral("ObjektIdNr")), spalte);
}

int kundeDesObjekts(TDataModule01& dm, int objekt, VerweisKopien& kopien) {
    if (objekt <= 0) return 0;
    const auto o = dm.db().first(QStringLiteral("SELECT ") + kObjektQuelleSpalten + QStringLiteral(",LfdNr_VAKO001 FROM ") +
                                     kundenTabelle(dm, QStringLiteral("VAKO010")) + QStringLiteral(" WHERE LfdNr=?"),
                                 {objekt});
    if (!o) return 0;
    // The first argument is the column of the table being written, which bears the same name as
    // the one read here. A null result becomes 0 through toInt.
    return kopien.kopie(QStringLiteral("LfdNr_VAKO001"), o->value(QStringLiteral("LfdNr_VAKO001")), objektQuelle(*o, QStringLiteral("LfdNr_VAKO001")))
        .toInt();
}

} // namespace core
