#pragma once
// The name of the generator display's colour scheme in the settings ("Schemes"/
// "GeneratorDisplay", default "Ocean"): choosing one stores it at once, takes the built-in
// colours of that name and tells every generator display.

#include <QString>

QString GetGeneratorDisplayScheme();
void SetGeneratorDisplayScheme(const QString& name);
