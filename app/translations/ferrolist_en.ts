<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>StatusLine</name>
    <message numerus="yes">
        <source>%Ln channels</source>
        <translation>
            <numerusform>%Ln channel</numerusform>
            <numerusform>%Ln channels</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln groups</source>
        <translation>
            <numerusform>%Ln group</numerusform>
            <numerusform>%Ln groups</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln channel nodes</source>
        <translation>
            <numerusform>%Ln channel node</numerusform>
            <numerusform>%Ln channel nodes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln references</source>
        <translation>
            <numerusform>%Ln reference</numerusform>
            <numerusform>%Ln references</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln entries</source>
        <translation>
            <numerusform>%Ln entry</numerusform>
            <numerusform>%Ln entries</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln bytes</source>
        <translation>
            <numerusform>%Ln byte</numerusform>
            <numerusform>%Ln bytes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln names</source>
        <translation>
            <numerusform>%Ln name</numerusform>
            <numerusform>%Ln names</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln nodes</source>
        <translation>
            <numerusform>%Ln node</numerusform>
            <numerusform>%Ln nodes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln selected nodes</source>
        <translation>
            <numerusform>%Ln selected node</numerusform>
            <numerusform>%Ln selected nodes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>EditNames</name>
    <message numerus="yes">
        <source>%Ln groups</source>
        <translation>
            <numerusform>%Ln group</numerusform>
            <numerusform>%Ln groups</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln channels</source>
        <translation>
            <numerusform>%Ln channel</numerusform>
            <numerusform>%Ln channels</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ferrolist::app::TSaveView</name>
    <message numerus="yes">
        <source>Save writes these %Ln entries now, in this order.</source>
        <translation>
            <numerusform>Save writes this %Ln entry now, in this order.</numerusform>
            <numerusform>Save writes these %Ln entries now, in this order.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 holds %Ln entries.</source>
        <translation>
            <numerusform>%1 holds %Ln entry.</numerusform>
            <numerusform>%1 holds %Ln entries.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln bytes after the last whole entry are not shown.</source>
        <translation>
            <numerusform>%Ln byte after the last whole entry is not shown.</numerusform>
            <numerusform>%Ln bytes after the last whole entry are not shown.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ferrolist::app::TForm1</name>
    <message numerus="yes">
        <source>%Ln renamed channel nodes lose their labels: a TREE file keeps only which channel a node refers to.</source>
        <translation>
            <numerusform>%Ln renamed channel node loses its label: a TREE file keeps only which channel a node refers to.</numerusform>
            <numerusform>%Ln renamed channel nodes lose their labels: a TREE file keeps only which channel a node refers to.</numerusform>
        </translation>
    </message>
</context>
</TS>
