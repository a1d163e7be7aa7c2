// "data/language/Deutsch.txt": a German translation of the interface texts,
// in Windows-1252, one "key text" line each. Keys it leaves out stay English.
#include <string>

#include "sample_data.h"

namespace {

// Keeps the whole language file as a table of lines, which one function joins and writes in a
// single call. The static SampleDataWriter at the end registers that function, so main runs it
// with the other writers. Accented letters are hex escapes, and the literal is split after them
// because an escape swallows every hex digit that follows: unsplit, "\xF6ffnet" would read as the
// single value F6FF, too large for a char. Split new texts the same way before a to f or a digit.
const char* const Lines[] = {
    "Deutsch.txt - Sprachdatei",
    "",
    "3a_cnocolon Datei nicht ge\xF6" "ffnet :",
    "3a_filenohc Dateikopf ung\xFC" "ltig :",
    "3a_latervfl Datei einer neueren Version :",
    "3a_nocrtfil Datei nicht angelegt :",
    "3a_hostfull Host ist voll",
    "3a_hostload Host l\xE4" "dt die Strecke",
    "3a_plyrconn Ein Spieler verbindet sich",
    "3a_plyrdisc Ein Spieler trennt sich",
    "3a_conntime Zeit\xFC" "berschreitung",
    "3a_unauthcn Verbindung nicht erlaubt",
    "3a_usronlin Benutzer ist schon online",
    "3a_usrnofnd Benutzer nicht gefunden",
    "3a_gpassnom Spielpasswort falsch",
    "3a_hostclsd Host hat beendet",
    "3a_verdiffr Version passt nicht",
    "3a_unknerrr Unbekannter Fehler",
    "3a_hostrefu Host lehnt ab",
    "3a_carsnmat Autos passen nicht zum Host",
    "3a_nodbljin Kein Doppel-Beitritt",
    "3a_hostlmst Host ohne Hauptserver",
    "3a_wrongpas Falsches Passwort",
    "3a_privhost Host verlangt ein Passwort",
    "3a_youkickd Du wurdest entfernt",
    "3a_youbannd Du wurdest gesperrt",
    "3a_nameused Name ist schon vergeben",
    "3a_racefull Rennen ist voll",
    "3b_unkncomm Unbekannter Befehl",
    "3b_reqparam Befehl braucht einen Wert",
    "3b_req2pars Befehl braucht zwei Werte",
    "3b_unoadmin Keine Adminrechte",
    "3b_invalpar Wert ist ung\xFC" "ltig",
    "3b_noloadfl Datei nicht geladen",
    "3b_nosavefl Datei nicht gespeichert",
    "3a_duplicat Doppelt :",
    "3a_toolongn Zu lang : %s (%d)",
    "3a_toolongb Zu lang : %s (um %d)",
    "3a_nocreaen Englische Datei nicht angelegt",
    "3a_fmtmismt Format weicht ab : %s",
    "3c_invcmdln Ung\xFC" "ltige Befehlszeile",
    "3c_parinval Parameter %d ist ung\xFC" "ltig",
    "3c_infobfst Info-Parameter vor Start-Parameter",
    "3c_toomnyst Zu viele Start-Parameter",
    "3c_partlong Parameter %d ist zu lang",
    "3c_parnoinf Parameter %d ist leer",
    "3c_cfgnmlng Dateiname zu lang",
    "3c_cfgnofnd Datei fehlt : %s",
    "3c_cfgtlong Optionsdatei zu lang",
    "3c_cfgempty Optionsdatei ist leer",
    "3c_cfginval Optionsdatei ung\xFC" "ltig",
    "3c_hosttrnc Hostname auf 31 Zeichen gek\xFC" "rzt",
    "3c_hostlong Hostname zu lang",
    "3c_passlong Passwort zu lang",
    "3c_lapsnmob Rundenzahl au\xDF" "erhalb",
    "3c_windvlob Wind au\xDF" "erhalb",
};

bool WriteDeutsch(const std::string& root) {
  std::string text;
  // The std::string wrapper makes + join text, as two char pointers cannot be added. The empty
  // second entry becomes a blank line. Line ends are spelled out as CR LF and arrive unchanged,
  // since WriteSampleFile opens its file in binary mode.
  for (const char* line : Lines) text += std::string(line) + "\r\n";
  return WriteSampleFile(root, "data/language/Deutsch.txt", text);
}

SampleDataWriter deutsch("language/deutsch", WriteDeutsch);

}  // namespace
