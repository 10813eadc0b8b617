#pragma once
#include <QDateEdit>
#include <QVariant>
#include <functional>

namespace core {

// A date picker that may hold no date: it then shows a single blank. A key pressed in the blank picker
// gives it today, a day picked from its calendar that day; its calendar opens on today while blank.
class DatumFeld : public QDateEdit {
public:
    // The date that stands for "no date" (the picker's smallest).
    static QDate ohne();

    explicit DatumFeld(const QString& name, QWidget* parent = nullptr);
    void setDatum(const QDate& d);   // an invalid date blanks it
    bool leer() const { return date() <= ohne(); }
    QDate datum() const { return leer() ? QDate() : date(); }
    // The date as a column takes it: null when blank.
    QVariant wert() const;
    std::function<void()> geaendert;   // the user gave it a date or changed it

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

} // namespace core
