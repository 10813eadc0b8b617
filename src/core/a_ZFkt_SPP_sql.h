#pragma once
// Small helpers shared by the a_ZFkt_SPP sources; not for other units.
#include <QList>
#include <QString>
#include <QVariant>

namespace db { class Connection; }

namespace core {
struct TDataModule01;
enum class MinMax;

namespace spp {

// A known table (db::Resolver), else db::DbError.
QString table(TDataModule01& dm, const QString& name);
// VAKO010 / VAKO012 of the active customer: its own database while GlExtDBNr is set.
QString objectTable(TDataModule01& dm);
QString siteTable(TDataModule01& dm);
// A plain column name, or a comma-separated list of them ("*" too); else db::DbError.
QString column(const QString& name);
QString columnList(const QString& names);
// The tenant as the Mandant columns hold it.
int mandant(const TDataModule01& dm);
// "MAX" or "MIN".
QString aggregat(MinMax m);
// An aggregate's value as a whole number; null, empty or not a number give 0.
int ausgabe(const QVariant& v);

} // namespace spp
} // namespace core
