#pragma once

#include <QString>
#include <QStringList>

// One field of a table database: its name, kind and the longest text it holds.
struct FieldDefinition
{
    enum class Type
    {
        Text,
        Number
    };
    QString name;
    Type type = Type::Text;
    int maxLength = 0;    // characters; 0 for numbers
    bool indexed = false; // searched through an index of its own
};

// A test of a selection on one field.
struct FieldTest
{
    enum class Kind
    {
        Equals,   // a text field holds exactly `text`
        Contains, // the field's text holds `text`, as TextSearch::contains() says
        OneOf,    // a text field holds exactly one of `texts`
    };
    QString field;
    QString text;
    Kind kind = Kind::Equals;
    QStringList texts = {};
};
