<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ChannelDetails</name>
    <message>
        <source>yes</source>
        <translation>ja</translation>
    </message>
    <message>
        <source>no</source>
        <translation>nein</translation>
    </message>
    <message>
        <source>Frequency: %1 MHz</source>
        <translation>Frequenz: %1 MHz</translation>
    </message>
    <message>
        <source>Polarisation: %1</source>
        <translation>Polarisation: %1</translation>
    </message>
    <message>
        <source>Symbol rate: %1 kS/s</source>
        <translation>Symbolrate: %1 kS/s</translation>
    </message>
    <message>
        <source>SID: %1</source>
        <translation>SID: %1</translation>
    </message>
    <message>
        <source>TSID: %1</source>
        <translation>TSID: %1</translation>
    </message>
    <message>
        <source>NID: %1</source>
        <translation>NID: %1</translation>
    </message>
    <message>
        <source>Satellite position: %1</source>
        <translation>Satellitenposition: %1</translation>
    </message>
    <message>
        <source>Video PID: %1</source>
        <translation>Video-PID: %1</translation>
    </message>
    <message>
        <source>Audio PID: %1</source>
        <translation>Audio-PID: %1</translation>
    </message>
    <message>
        <source>Teletext PID: %1</source>
        <translation>Videotext-PID: %1</translation>
    </message>
    <message>
        <source>PCR PID: %1</source>
        <translation>PCR-PID: %1</translation>
    </message>
    <message>
        <source>Scrambled: %1</source>
        <translation>Verschlüsselt: %1</translation>
    </message>
    <message>
        <source>1 channel</source>
        <translation>1 Kanal</translation>
    </message>
    <message>
        <source>%1 channels</source>
        <translation>%1 Kanäle</translation>
    </message>
</context>
<context>
    <name>EditNames</name>
    <message>
        <source>%1 and %2</source>
        <translation>%1 und %2</translation>
    </message>
    <message>
        <source>new group</source>
        <translation>neue Gruppe</translation>
    </message>
    <message>
        <source>addition of %1</source>
        <translation>Hinzufügen von %1</translation>
    </message>
    <message>
        <source>move of %1</source>
        <translation>Verschieben von %1</translation>
    </message>
    <message>
        <source>deletion of %1</source>
        <translation>Löschen von %1</translation>
    </message>
    <message>
        <source>rename of the title</source>
        <translation>Umbenennen des Titels</translation>
    </message>
    <message>
        <source>rename of %1</source>
        <translation>Umbenennen von %1</translation>
    </message>
    <message>
        <source>sort of %1</source>
        <translation>Sortieren von %1</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Rückgängig: %1</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Wiederholen: %1</translation>
    </message>
    <message numerus="yes">
        <source>%Ln groups</source>
        <translation>
            <numerusform>%Ln Gruppe</numerusform>
            <numerusform>%Ln Gruppen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln channels</source>
        <translation>
            <numerusform>%Ln Kanal</numerusform>
            <numerusform>%Ln Kanälen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>StatusLine</name>
    <message>
        <source>No DAT file loaded</source>
        <translation>Keine DAT-Datei geladen</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>No TREE file loaded</source>
        <translation>Keine TREE-Datei geladen</translation>
    </message>
    <message>
        <source>%1: %2, %3, %4 matching no channel</source>
        <translation>%1: %2, %3, %4 ohne passenden Kanal</translation>
    </message>
    <message>
        <source>Save writes nothing: no node is selected</source>
        <translation>Speichern schreibt nichts: Kein Knoten ist ausgewählt</translation>
    </message>
    <message>
        <source>Save writes nothing: no selected node gives an entry</source>
        <translation>Speichern schreibt nichts: Kein ausgewählter Knoten ergibt einen Eintrag</translation>
    </message>
    <message>
        <source>Save writes %1 (%2, %3), %4</source>
        <translation>Speichern schreibt %1 (%2, %3), %4</translation>
    </message>
    <message>
        <source>%1; %2 shortened, %3 changed</source>
        <translation>%1; %2 gekürzt, %3 geändert</translation>
    </message>
    <message>
        <source>Warning: %1 will come before any group entry</source>
        <translation>Warnung: %1 ohne Gruppeneintrag davor</translation>
    </message>
    <message>
        <source>Warning: %1 will appear under groups not their own, first under &quot;%2&quot;</source>
        <translation>Warnung: %1 unter fremden Gruppen, zuerst unter „%2“</translation>
    </message>
    <message>
        <source>Warning: %1 will appear under &quot;%2&quot;, not their own group</source>
        <translation>Warnung: %1 unter „%2“ statt unter der eigenen Gruppe</translation>
    </message>
    <message>
        <source>Showing %1 of %2 and %3 of %4; %5 hidden</source>
        <translation>Angezeigt: %1 / %2 und %3 / %4; %5 ausgeblendet</translation>
    </message>
    <message>
        <source>New TREE</source>
        <translation>Neuer TREE</translation>
    </message>
    <message>
        <source>%1; edits not saved</source>
        <translation>%1; Änderungen nicht gespeichert</translation>
    </message>
    <message numerus="yes">
        <source>%Ln channels</source>
        <translation>
            <numerusform>%Ln Kanal</numerusform>
            <numerusform>%Ln Kanäle</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln groups</source>
        <translation>
            <numerusform>%Ln Gruppe</numerusform>
            <numerusform>%Ln Gruppen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln channel nodes</source>
        <translation>
            <numerusform>%Ln Kanalknoten</numerusform>
            <numerusform>%Ln Kanalknoten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln references</source>
        <translation>
            <numerusform>%Ln Verweis</numerusform>
            <numerusform>%Ln Verweise</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln entries</source>
        <translation>
            <numerusform>%Ln Eintrag</numerusform>
            <numerusform>%Ln Einträge</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln bytes</source>
        <translation>
            <numerusform>%Ln Byte</numerusform>
            <numerusform>%Ln Bytes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln names</source>
        <translation>
            <numerusform>%Ln Name</numerusform>
            <numerusform>%Ln Namen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln nodes</source>
        <translation>
            <numerusform>%Ln Knoten</numerusform>
            <numerusform>%Ln Knoten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln selected nodes</source>
        <translation>
            <numerusform>%Ln ausgewählter Knoten</numerusform>
            <numerusform>%Ln ausgewählte Knoten</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ferrolist::app::TChannelListModel</name>
    <message>
        <source>In no group of the tree: Save writes it only once a group holds it.</source>
        <translation>In keiner Gruppe des Baums: Speichern schreibt ihn erst, wenn eine Gruppe ihn enthält.</translation>
    </message>
</context>
<context>
    <name>ferrolist::app::TChannelTreeModel</name>
    <message>
        <source>Shown: %1
Saved as: %2</source>
        <translation>Angezeigt: %1
Gespeichert als: %2</translation>
    </message>
    <message>
        <source>A TREE file cannot keep this label: it keeps only which channel the node refers to. Save writes the label into the DVB98 file.</source>
        <translation>Eine TREE-Datei kann diese Bezeichnung nicht behalten: Sie hält nur fest, auf welchen Kanal der Knoten verweist. Speichern schreibt die Bezeichnung in die DVB98-Datei.</translation>
    </message>
</context>
<context>
    <name>ferrolist::app::TEntryListModel</name>
    <message>
        <source>%1 MHz</source>
        <translation>%1 MHz</translation>
    </message>
    <message>
        <source>H</source>
        <translation>H</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>A receiver files this channel under the group entry before it, which is not its own group&apos;s</source>
        <translation>Ein Empfänger ordnet diesen Kanal dem Gruppeneintrag davor zu, der nicht der seiner eigenen Gruppe ist</translation>
    </message>
    <message>
        <source>Entry</source>
        <translation>Eintrag</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Frequenz</translation>
    </message>
    <message>
        <source>Pol.</source>
        <translation>Pol.</translation>
    </message>
    <message>
        <source>SID</source>
        <translation>SID</translation>
    </message>
    <message>
        <source>Group / name</source>
        <translation>Gruppe / Name</translation>
    </message>
</context>
<context>
    <name>ferrolist::app::TFilterBar</name>
    <message>
        <source>Find (%1)</source>
        <translation>Suchen (%1)</translation>
    </message>
    <message>
        <source>Shows only the channels whose name or provider holds the text, whatever the case and accents (%1; Escape clears it)</source>
        <translation>Zeigt nur die Kanäle, deren Name oder Anbieter den Text enthält, gleich welche Groß- und Kleinschreibung und Akzente (%1; Esc leert das Feld)</translation>
    </message>
    <message>
        <source>Free or scrambled channels</source>
        <translation>Freie oder verschlüsselte Kanäle</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Frei</translation>
    </message>
    <message>
        <source>Scrambled</source>
        <translation>Verschlüsselt</translation>
    </message>
    <message>
        <source>TV or radio channels (radio: no video PID)</source>
        <translation>TV- oder Radiokanäle (Radio: keine Video-PID)</translation>
    </message>
    <message>
        <source>TV</source>
        <translation>TV</translation>
    </message>
    <message>
        <source>Radio</source>
        <translation>Radio</translation>
    </message>
    <message>
        <source>Satellite position</source>
        <translation>Satellitenposition</translation>
    </message>
    <message>
        <source>Polarisation</source>
        <translation>Polarisation</translation>
    </message>
    <message>
        <source>H</source>
        <translation>H</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Channels no group of the tree holds: Save cannot write them</source>
        <translation>Kanäle, die keine Gruppe des Baums enthält: Speichern kann sie nicht schreiben</translation>
    </message>
    <message>
        <source>In no group</source>
        <translation>In keiner Gruppe</translation>
    </message>
    <message>
        <source>Free/scrambled</source>
        <translation>Frei/verschlüsselt</translation>
    </message>
    <message>
        <source>TV/radio</source>
        <translation>TV/Radio</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>H/V</source>
        <translation>H/V</translation>
    </message>
    <message>
        <source>Grouping</source>
        <translation>Gruppierung</translation>
    </message>
</context>
<context>
    <name>ferrolist::app::TForm1</name>
    <message>
        <source>&quot;%1&quot; is a second DAT file besides &quot;%2&quot;.</source>
        <translation>„%1“ ist eine zweite DAT-Datei neben „%2“.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a second TREE file besides &quot;%2&quot;.</source>
        <translation>„%1“ ist eine zweite TREE-Datei neben „%2“.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is neither a DAT file (.dat) nor a TREE file (.tree).</source>
        <translation>„%1“ ist weder eine DAT-Datei (.dat) noch eine TREE-Datei (.tree).</translation>
    </message>
    <message>
        <source>Free software, no warranty</source>
        <translation>Freie Software, ohne Gewähr</translation>
    </message>
    <message>
        <source>by the Ferrolist authors</source>
        <translation>von den Ferrolist-Autoren</translation>
    </message>
    <message>
        <source>DAT files (*.dat)</source>
        <translation>DAT-Dateien (*.dat)</translation>
    </message>
    <message>
        <source>TREE files (*.tree)</source>
        <translation>TREE-Dateien (*.tree)</translation>
    </message>
    <message>
        <source>DVB98 (*.dvb)</source>
        <translation>DVB98 (*.dvb)</translation>
    </message>
    <message>
        <source>NewList</source>
        <translation>NeueListe</translation>
    </message>
    <message>
        <source>Load DAT file</source>
        <translation>DAT-Datei laden</translation>
    </message>
    <message>
        <source>DAT file:</source>
        <translation>DAT-Datei:</translation>
    </message>
    <message>
        <source>TREE file:</source>
        <translation>TREE-Datei:</translation>
    </message>
    <message>
        <source>Load TREE file</source>
        <translation>TREE-Datei laden</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Clear selection</source>
        <translation>Auswahl aufheben</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Nothing was loaded: one DAT file and one TREE file can be loaded together.</source>
        <translation>Nichts wurde geladen: Zusammen lassen sich nur eine DAT-Datei und eine TREE-Datei laden.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not loaded, because the DAT file did not load.</source>
        <translation>„%1“ wurde nicht geladen, weil die DAT-Datei nicht geladen werden konnte.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not loaded: a TREE file loads once a DAT file has been loaded.</source>
        <translation>„%1“ wurde nicht geladen: Eine TREE-Datei lässt sich erst laden, wenn eine DAT-Datei geladen ist.</translation>
    </message>
    <message>
        <source>Save writes nothing: no selected node gives an entry.
Write an empty file &quot;%1&quot;?</source>
        <translation>Speichern schreibt nichts: Kein ausgewählter Knoten ergibt einen Eintrag.
Eine leere Datei „%1“ schreiben?</translation>
    </message>
    <message>
        <source>DVB98 files (*.dvb);;All files (*)</source>
        <translation>DVB98-Dateien (*.dvb);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Click to see the entries Save writes (%1)</source>
        <translation>Klicken zeigt die Einträge, die Speichern schreibt (%1)</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Select group with its channels</source>
        <translation>Gruppe mit ihren Kanälen auswählen</translation>
    </message>
    <message>
        <source>Show what Save writes</source>
        <translation>Zeigen, was Speichern schreibt</translation>
    </message>
    <message>
        <source>Expand all</source>
        <translation>Alle aufklappen</translation>
    </message>
    <message>
        <source>Collapse all</source>
        <translation>Alle zuklappen</translation>
    </message>
    <message>
        <source>Only channels in no group</source>
        <translation>Nur Kanäle in keiner Gruppe</translation>
    </message>
    <message>
        <source>Clear the filters</source>
        <translation>Filter zurücksetzen</translation>
    </message>
    <message>
        <source>Channel list</source>
        <translation>Kanalliste</translation>
    </message>
    <message>
        <source>New group</source>
        <translation>Neue Gruppe</translation>
    </message>
    <message>
        <source>New TREE</source>
        <translation>Neuer TREE</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Save TREE file</source>
        <translation>TREE-Datei speichern</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Add to group</source>
        <translation>Zur Gruppe hinzufügen</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sortieren</translation>
    </message>
    <message>
        <source>This group by name</source>
        <translation>Diese Gruppe nach Name</translation>
    </message>
    <message>
        <source>Every group by name</source>
        <translation>Alle Gruppen nach Name</translation>
    </message>
    <message>
        <source>This group by frequency</source>
        <translation>Diese Gruppe nach Frequenz</translation>
    </message>
    <message>
        <source>Every group by frequency</source>
        <translation>Alle Gruppen nach Frequenz</translation>
    </message>
    <message>
        <source>This group by satellite position</source>
        <translation>Diese Gruppe nach Satellitenposition</translation>
    </message>
    <message>
        <source>Every group by satellite position</source>
        <translation>Alle Gruppen nach Satellitenposition</translation>
    </message>
    <message>
        <source>Save &quot;%1&quot; anyway?</source>
        <translation>„%1“ trotzdem speichern?</translation>
    </message>
    <message>
        <source>The channel tree has edits that no TREE file holds.
Save them in a TREE file first?</source>
        <translation>Der Kanalbaum hat Änderungen, die keine TREE-Datei enthält.
Zuerst in einer TREE-Datei speichern?</translation>
    </message>
    <message>
        <source>Nothing older can be undone</source>
        <translation>Ältere Schritte lassen sich nicht rückgängig machen</translation>
    </message>
    <message numerus="yes">
        <source>%Ln renamed channel nodes lose their labels: a TREE file keeps only which channel a node refers to.</source>
        <translation>
            <numerusform>%Ln umbenannter Kanalknoten verliert seine Bezeichnung: Eine TREE-Datei hält nur fest, auf welchen Kanal ein Knoten verweist.</numerusform>
            <numerusform>%Ln umbenannte Kanalknoten verlieren ihre Bezeichnungen: Eine TREE-Datei hält nur fest, auf welchen Kanal ein Knoten verweist.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ferrolist::app::TGroupCountDelegate</name>
    <message>
        <source>%1 — %2 of %3 selected</source>
        <translation>%1 — %2 von %3 ausgewählt</translation>
    </message>
</context>
<context>
    <name>ferrolist::app::TSaveView</name>
    <message>
        <source>What Save writes</source>
        <translation>Was Speichern schreibt</translation>
    </message>
    <message>
        <source>Show what Save writes</source>
        <translation>Zeigen, was Speichern schreibt</translation>
    </message>
    <message>
        <source>Open DVB98 file...</source>
        <translation>DVB98-Datei öffnen...</translation>
    </message>
    <message>
        <source>%1 (read only)</source>
        <translation>%1 (schreibgeschützt)</translation>
    </message>
    <message numerus="yes">
        <source>Save writes these %Ln entries now, in this order.</source>
        <translation>
            <numerusform>Speichern schreibt jetzt diesen %Ln Eintrag, in dieser Reihenfolge.</numerusform>
            <numerusform>Speichern schreibt jetzt diese %Ln Einträge, in dieser Reihenfolge.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 holds %Ln entries.</source>
        <translation>
            <numerusform>%1 enthält %Ln Eintrag.</numerusform>
            <numerusform>%1 enthält %Ln Einträge.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln bytes after the last whole entry are not shown.</source>
        <translation>
            <numerusform>%Ln Byte nach dem letzten ganzen Eintrag wird nicht angezeigt.</numerusform>
            <numerusform>%Ln Bytes nach dem letzten ganzen Eintrag werden nicht angezeigt.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ferrolist::app::main</name>
    <message>
        <source>Converts a DAT channel file and a TREE file into a DVB98 channel list.</source>
        <translation>Wandelt eine DAT-Kanaldatei und eine TREE-Datei in eine DVB98-Kanalliste um.</translation>
    </message>
    <message>
        <source>Displays this help.</source>
        <translation>Zeigt diese Hilfe an.</translation>
    </message>
    <message>
        <source>files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>A .dat file and a .tree file to load at once, in any order.</source>
        <translation>Eine .dat-Datei und eine .tree-Datei, die gleich geladen werden, in beliebiger Reihenfolge.</translation>
    </message>
    <message>
        <source>[FILE.dat] [FILE.tree]</source>
        <translation>[DATEI.dat] [DATEI.tree]</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>„%1 --help“ liefert weitere Informationen.</translation>
    </message>
</context>
<context>
    <name>ferrolist::msg</name>
    <message>
        <source>Range check error</source>
        <translation>Fehler bei Bereichsprüfung</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Zu wenig Arbeitsspeicher</translation>
    </message>
    <message>
        <source>Unable to insert an item</source>
        <translation>Element kann nicht eingefügt werden</translation>
    </message>
    <message>
        <source>It is not a regular file</source>
        <translation>Das ist keine reguläre Datei</translation>
    </message>
    <message>
        <source>It is neither a regular file nor a FIFO nor a character device</source>
        <translation>Das ist weder eine reguläre Datei noch ein FIFO noch ein zeichenorientiertes Gerät</translation>
    </message>
    <message>
        <source>No program is reading from it</source>
        <translation>Kein Programm liest daraus</translation>
    </message>
    <message>
        <source>It is a folder</source>
        <translation>Das ist ein Ordner</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Datei „%1“ kann nicht geöffnet werden. %2</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Datei „%1“ kann nicht erstellt werden. %2</translation>
    </message>
    <message>
        <source>Cannot read file &quot;%1&quot;. %2</source>
        <translation>Datei „%1“ kann nicht gelesen werden. %2</translation>
    </message>
    <message>
        <source>Cannot write file &quot;%1&quot;. %2</source>
        <translation>Datei „%1“ kann nicht geschrieben werden. %2</translation>
    </message>
    <message>
        <source>It holds more than %1 MiB, the most read from a pipe or a device</source>
        <translation>Das sind mehr als %1 MiB, die höchstens aus einer Pipe oder einem Gerät gelesen werden</translation>
    </message>
    <message>
        <source>%1: a tree holds at most %2 nodes</source>
        <translation>%1: Ein Baum fasst höchstens %2 Knoten</translation>
    </message>
    <message>
        <source>Reading stopped after %1 channel references: the TREE file asks for more</source>
        <translation>Lesen nach %1 Kanalverweisen abgebrochen: Die TREE-Datei verlangt mehr</translation>
    </message>
    <message>
        <source>%1: the header of &quot;%2&quot; counts %3 channels, but a channel table holds at most %4</source>
        <translation>%1: Der Kopf von „%2“ zählt %3 Kanäle, eine Kanaltabelle fasst aber höchstens %4</translation>
    </message>
    <message>
        <source>%1: the header of the DAT file counts %2 channels, but a channel table holds at most %3</source>
        <translation>%1: Der Kopf der DAT-Datei zählt %2 Kanäle, eine Kanaltabelle fasst aber höchstens %3</translation>
    </message>
    <message>
        <source>%1; the file&apos;s %2 bytes could hold %3 of %4 bytes</source>
        <translation>%1; die %2 Bytes der Datei könnten %3 zu je %4 Bytes fassen</translation>
    </message>
    <message>
        <source>%1 record</source>
        <translation>%1 Datensatz</translation>
    </message>
    <message>
        <source>%1 records</source>
        <translation>%1 Datensätze</translation>
    </message>
    <message>
        <source>the text ends where more should follow</source>
        <translation>der Text endet, wo noch etwas folgen sollte</translation>
    </message>
    <message>
        <source>no JSON value begins here</source>
        <translation>hier beginnt kein JSON-Wert</translation>
    </message>
    <message>
        <source>the text goes on after its value</source>
        <translation>nach seinem Wert geht der Text weiter</translation>
    </message>
    <message>
        <source>&quot;,&quot; or &quot;]&quot; should follow here</source>
        <translation>hier sollte „,“ oder „]“ folgen</translation>
    </message>
    <message>
        <source>&quot;,&quot; or &quot;}&quot; should follow here</source>
        <translation>hier sollte „,“ oder „}“ folgen</translation>
    </message>
    <message>
        <source>&quot;:&quot; should follow the member&apos;s name</source>
        <translation>auf den Namen der Eigenschaft sollte „:“ folgen</translation>
    </message>
    <message>
        <source>a member&apos;s name in quotes should follow here</source>
        <translation>hier sollte der Name einer Eigenschaft in Anführungszeichen folgen</translation>
    </message>
    <message>
        <source>a control character inside a string, which JSON writes as an escape</source>
        <translation>ein Steuerzeichen in einer Zeichenkette, das JSON als Escape-Sequenz schreibt</translation>
    </message>
    <message>
        <source>an escape that JSON does not have</source>
        <translation>eine Escape-Sequenz, die es in JSON nicht gibt</translation>
    </message>
    <message>
        <source>bytes that are not UTF-8</source>
        <translation>Bytes, die kein UTF-8 sind</translation>
    </message>
    <message>
        <source>a number that JSON does not write so</source>
        <translation>eine Zahl, die JSON so nicht schreibt</translation>
    </message>
    <message>
        <source>an object</source>
        <translation>ein Objekt</translation>
    </message>
    <message>
        <source>an array</source>
        <translation>ein Array</translation>
    </message>
    <message>
        <source>a string</source>
        <translation>eine Zeichenkette</translation>
    </message>
    <message>
        <source>an integer</source>
        <translation>eine ganze Zahl</translation>
    </message>
    <message>
        <source>a title may only be the first item</source>
        <translation>ein Titel darf nur der erste Eintrag sein</translation>
    </message>
    <message>
        <source>a channel or a reference before the first group</source>
        <translation>ein Kanal oder ein Verweis vor der ersten Gruppe</translation>
    </message>
    <message>
        <source>the item names its channel neither by &quot;channel&quot; nor by &quot;ref&quot; nor by &quot;entry&quot;</source>
        <translation>der Eintrag nennt seinen Kanal weder mit „channel“ noch mit „ref“ noch mit „entry“</translation>
    </message>
    <message>
        <source>%1: line %2, column %3: %4</source>
        <translation>%1: Zeile %2, Spalte %3: %4</translation>
    </message>
    <message>
        <source>arrays and objects nested deeper than %1 levels</source>
        <translation>Arrays und Objekte tiefer als %1 Ebenen verschachtelt</translation>
    </message>
    <message>
        <source>%1 should stand here</source>
        <translation>hier sollte %1 stehen</translation>
    </message>
    <message>
        <source>an integer from %1 to %2 should stand here</source>
        <translation>hier sollte eine ganze Zahl von %1 bis %2 stehen</translation>
    </message>
    <message>
        <source>%1 hexadecimal digits should stand here</source>
        <translation>hier sollten %1 Hexadezimalziffern stehen</translation>
    </message>
    <message>
        <source>the member &quot;%1&quot; is given twice</source>
        <translation>die Eigenschaft „%1“ ist doppelt angegeben</translation>
    </message>
    <message>
        <source>the object lacks its member &quot;%1&quot;</source>
        <translation>dem Objekt fehlt die Eigenschaft „%1“</translation>
    </message>
    <message>
        <source>&quot;kind&quot; is &quot;%1&quot;, which is none of %2</source>
        <translation>„kind“ ist „%1“, also keins von %2</translation>
    </message>
    <message>
        <source>a %1 item has depth %2</source>
        <translation>ein Eintrag der Art %1 hat die Tiefe %2</translation>
    </message>
    <message>
        <source>the channel table has no channel %1: it holds %2</source>
        <translation>die Kanaltabelle hat keinen Kanal %1: Sie fasst %2</translation>
    </message>
    <message>
        <source>a short reference, which a file of layout code %1 cannot hold: its entries hold full identities</source>
        <translation>ein kurzer Verweis, den eine Datei mit dem Layoutcode %1 nicht fassen kann: Ihre Einträge fassen volle Kennungen</translation>
    </message>
    <message>
        <source>the frequency %1 has no frequency code, which an entry of layout code %2 holds</source>
        <translation>die Frequenz %1 hat keinen Frequenzcode, den ein Eintrag mit dem Layoutcode %2 fasst</translation>
    </message>
    <message>
        <source>The channel &quot;%1&quot; (%2 kHz) cannot be added: this TREE file&apos;s references give frequencies in steps of 500 kHz</source>
        <translation>Der Kanal „%1“ (%2 kHz) kann nicht hinzugefügt werden: die Verweise dieser TREE-Datei geben Frequenzen in Schritten von 500 kHz an</translation>
    </message>
    <message>
        <source>the reference of channel %1 in layout code %2 also finds channel %3, which comes first: the file would link to channel %3</source>
        <translation>der Verweis von Kanal %1 findet im Layoutcode %2 auch Kanal %3, der zuerst kommt: die Datei würde auf Kanal %3 verweisen</translation>
    </message>
    <message>
        <source>warning: the file was saved, but no backup of what it held was kept as &quot;%1&quot;</source>
        <translation>Warnung: Die Datei wurde gespeichert, aber von ihrem bisherigen Inhalt wurde keine Sicherungskopie „%1“ angelegt</translation>
    </message>
    <message>
        <source>The channel &quot;%1&quot; (number %2 in the channel list) cannot be added: its reference in this TREE file finds &quot;%3&quot; (number %4), which comes first, so the tree would show that channel instead</source>
        <translation>Der Kanal „%1“ (Nummer %2 in der Kanalliste) kann nicht hinzugefügt werden: sein Verweis in dieser TREE-Datei findet „%3“ (Nummer %4), der weiter vorn steht, und der Baum würde stattdessen diesen Kanal zeigen</translation>
    </message>
</context>
</TS>
