/*
 * Keeps one replaceable creator function and calls it to open a generator by its path.
 */
#include "binding/libkorvex_generator_creator.h"

#include "core/objects/exception.h"

namespace {
// A local static is built at its first use, so a creator may be installed even during static
// initialisation.
TLibKorvexGeneratorCreator& GeneratorCreator() {
  static TLibKorvexGeneratorCreator creator;
  return creator;
}
}  // namespace

void SetLibKorvexGeneratorCreator(TLibKorvexGeneratorCreator creator) { GeneratorCreator() = std::move(creator); }

ComPtr<IInterface> CreateLibKorvexGenerator(const QString& path) {
  if (!GeneratorCreator()) throw Exception(QStringLiteral("No generator class for \"%1\".").arg(path));
  return GeneratorCreator()(path);
}
