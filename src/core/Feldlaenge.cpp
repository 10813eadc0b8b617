#include "core/Feldlaenge.h"

#include "core/Vako_Tables.h"

namespace core {

int feldBreite(const QString& table, const QString& column) {
    const db::TableDef* t = vakoTable(table);
    const db::ColumnDef* c = t ? t->column(column) : nullptr;
    return c && c->type == db::ColumnType::Varchar ? c->length : 0;
}

QString zuLangMeldung(const QString& caption, int width) {
    return QStringLiteral("ACHTUNG\r\n\r\nDie Eingabe im Feld \"%1\" ist zu lang.\r\nErlaubt sind höchstens %2 Zeichen.")
        .arg(caption)
        .arg(width);
}

} // namespace core
