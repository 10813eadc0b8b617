#pragma once
#include <QDate>
#include <QLineEdit>
#include <QTime>
#include <QVariant>
#include <functional>

class QCalendarWidget;
class QFrame;

namespace core {

// A line edit that reads what the user typed when it is left (or Return is pressed) and refuses what it
// cannot take: the field turns red, says why in its tool tip and keeps the focus; it goes on holding the
// value it had before.
class PruefFeld : public QLineEdit {
    Q_OBJECT
public:
    explicit PruefFeld(const QString& name, QWidget* parent = nullptr);
    // The refusal shown now, empty while the text is taken.
    QString fehler() const { return fehler_; }
    // Reads the text now, as leaving the field would; false when refused.
    bool uebernehmen();

    std::function<void()> geaendert;   // the user gave the field another value (or emptied it)

protected:
    // Takes the text as the value; returns the refusal, empty when taken.
    virtual QString lies() = 0;
    // The program put this text in (setText): it is the value now, nothing is signalled.
    virtual void gesetzt() = 0;
    // Tells the window of a new value given by the user.
    void meldeAenderung();
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void zeigeFehler(const QString& text);

private:
    void haltKlick();
    QString fehler_;
    QString stil_, hinweis_;   // style sheet and tool tip before the field was marked
    bool getippt_ = false;     // the text change under way is the user's
};

// A date field: "01.06.2025", "1.6.25" and "010625" give the same date; an impossible date is refused.
// It may hold no date (an empty field). The button at its end (or F4, Alt+Down) opens a calendar on the
// field's date, today when it has none.
class DatumFeld : public PruefFeld {
    Q_OBJECT
public:
    explicit DatumFeld(const QString& name, QWidget* parent = nullptr);
    // An invalid date (or 01.01.1900 and earlier, once a stand-in for none) empties it; nothing is signalled.
    void setDatum(const QDate& d);
    // The date typed or held: null when empty; while the text is refused, the date held before.
    QDate datum() const;
    bool leer() const { return datum().isNull(); }
    // The date as a column takes it: null when empty.
    QVariant wert() const;
    // A field that must hold a date refuses to be emptied.
    void setPflicht(bool ja) { pflicht_ = ja; }
    // Dates outside [von, bis] are refused; an invalid bound leaves that side open.
    void setBereich(const QDate& von, const QDate& bis);
    QDate von() const { return von_; }
    QDate bis() const { return bis_; }
    // Opens the calendar below the field (nothing while read-only).
    void zeigeKalender();
    QCalendarWidget* kalender();

signals:
    void datumGeaendert(const QDate& d);   // the user's change, after it was taken

protected:
    QString lies() override;
    void gesetzt() override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void nimm(const QDate& d);
    QDate datum_, von_, bis_;
    bool pflicht_ = false;
    QAction* kalenderKnopf_ = nullptr;
    QFrame* popup_ = nullptr;
    QCalendarWidget* kalender_ = nullptr;
};

// A time field: "0800", "8:00" and "08:00" give 08:00; it shows "hh:mm" or nothing.
class ZeitFeld : public PruefFeld {
    Q_OBJECT
public:
    explicit ZeitFeld(const QString& name, QWidget* parent = nullptr);
    void setZeit(const QTime& t);   // an invalid time empties it
    QTime zeit() const;   // as datum() does
    bool leer() const { return zeit().isNull(); }

signals:
    void zeitGeaendert(const QTime& t);

protected:
    QString lies() override;
    void gesetzt() override;

private:
    QTime zeit_;
};

} // namespace core
