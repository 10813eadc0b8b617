#pragma once
#include <QString>

namespace db { class Connection; }

// The locks of the catalogues' classes. Whatever stores a class's number (an object's class, a class
// mapping, a document or record-card entry filed for a class) takes the class's row first, inside its
// transaction, and writes only while the class is there: a deletion on another workstation either came
// first (the class is gone then, and the writer refuses) or waits and lets go of what was written.
// A number freed by a deletion is drawn again for the next class, so a link left behind would name it.
// Each throws db::DbError.
namespace core {

// Object class `klasse` (VAKO033); false when it is gone.
bool klasseSperren(db::Connection& c, int klasse);
// Material class `klasse` (the code list's SA 'M', Abk 'MATERIAL' rows of VAKO058); false when it is gone.
bool materialKlasseSperren(db::Connection& c, int klasse);
// The class a catalogue link names (LfdNr_VAKO030 with its Zuordnung1 marker): the material class for the
// material marker; without one the row of the object catalogue (VAKO030) and the object class (VAKO033)
// of that number, as both file without a marker. False when none of them is there.
bool katalogKlasseSperren(db::Connection& c, int nr, const QString& zuordnung);

} // namespace core
