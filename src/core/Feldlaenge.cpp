#include "core/Feldlaenge.h"

#include "core/Record.h"
#include "core/Vako_Tables.h"
#include "db/Schema.h"
#include "platform/Decimal.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace core {

int feldBreite(const QString& table, const QString& column) {
    const db::TableDef* t = vakoTable(table);
    const db::ColumnDef* c = t ? t->column(column) : nullptr;
    return c && c->type == db::ColumnType::Varchar ? c->length : 0;
}

int zahlBreite(const QString& table, const QString& column) {
    const db::TableDef* t = vakoTable(table);
    const db::ColumnDef* c = t ? t->column(column) : nullptr;
    if (!c || c->type != db::ColumnType::Decimal) return 0;
    const int vorKomma = std::max(1, c->length - c->scale);
    return 1 + vorKomma + (vorKomma - 1) / 3 + (c->scale > 0 ? 1 + c->scale : 0);
}

QString zuLangMeldung(const QString& caption, int width) {
    return QStringLiteral("ACHTUNG\r\n\r\nDie Eingabe im Feld \"%1\" ist zu lang.\r\nErlaubt sind höchstens %2 Zeichen.")
        .arg(caption)
        .arg(width);
}

QString zuGrossMeldung(const QString& caption, int stellen) {
    return QStringLiteral("ACHTUNG\r\n\r\nDie Zahl im Feld \"%1\" ist zu groß.\r\nErlaubt sind höchstens %2 Stellen vor dem Komma.")
        .arg(caption)
        .arg(stellen);
}

namespace {

// Characters as the engines count them: a character outside the BMP is one, not two UTF-16 units.
qsizetype zeichen(const QString& s) {
    qsizetype n = s.size();
    for (const QChar ch : s)
        if (ch.isLowSurrogate()) --n;
    return n;
}

bool istZahl(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::QString:
        return true;
    default:
        return false;
    }
}

// Whether a number keeps within decimal(p,s): fewer than p - s digits before the point once rounded to s.
bool passtInDecimal(const QVariant& v, int p, int s) {
    const QString text = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                             ? QString::number(v.toDouble(), 'f', s)
                             : v.toString().trimmed();
    if (text.isEmpty()) return true;
    const auto d = platform::Decimal::fromString(text);
    if (!d) {
        // A number too large even for the program's number type; other text is the engine's to refuse.
        static const QRegularExpression zahl(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
        return !zahl.match(text).hasMatch();
    }
    const int vorKomma = p - s;
    if (vorKomma >= 18) return true;
    try {
        qint64 grenze = 1;
        for (int i = 0; i < vorKomma; ++i) grenze *= 10;
        const platform::Decimal r = d->rounded(s);
        const platform::Decimal betrag = r.sign() < 0 ? -r : r;
        return betrag < platform::Decimal::fromInt(grenze);
    } catch (const std::exception&) {
        return false;
    }
}

bool passtInInteger(const QVariant& v) {
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    if (!ok) return true;   // no whole number: the engine's to refuse
    return n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max();
}

} // namespace

std::optional<FieldRefused> wertPasstNicht(const QString& table, const Record& rec) {
    const db::TableDef* t = vakoTable(db::QualifiedName::parse(table).table);
    if (!t) return std::nullopt;
    for (const QString& f : rec.fields()) {
        const db::ColumnDef* c = t->column(f);
        const QVariant v = rec.value(f);
        if (!c || v.isNull() || !v.isValid()) continue;
        switch (c->type) {
        case db::ColumnType::Varchar:
            if (c->length > 0 && zeichen(v.toString()) > c->length) return FieldRefused(zuLangMeldung(f, c->length), f);
            break;
        case db::ColumnType::Decimal:
            if (istZahl(v) && !passtInDecimal(v, c->length, c->scale))
                return FieldRefused(zuGrossMeldung(f, c->length - c->scale), f);
            break;
        case db::ColumnType::Integer:
            if (istZahl(v) && !passtInInteger(v)) return FieldRefused(zuGrossMeldung(f, 9), f);
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}

void pruefeWerte(const QString& table, const Record& rec) {
    if (auto refused = wertPasstNicht(table, rec)) throw *refused;
}

} // namespace core
