#pragma once
// The "Mo" page: molybdenum. With x = rho/rho00 and t = (kB/6e)*Te/x^(2/3)
// (Te in units of a sixth of an eV, scaled with the Fermi energy):
//   Pe = ap*x^(5/3)*(sqrt(t^2 + bp^2) - bp) GPa,
//   Ee = (ae/rho0)*x^(2/3)*(sqrt(t^2 + be^2) - be) kJ/g,
// Ce and dPe/dTe their exact derivatives, a constant coupling and a constant
// conductivity.

#include "base/real.h"
#include "core/sim_context.h"
#include "materials/electrons/el_page_fields.h"

namespace tessmar {

struct MoFields {
  Real rho00Edit = 10.3115927648672L;
  Real apEdit = 235.097513092555L, bpEdit = 0.0850704444442175L;
  Real aeEdit = 243.704423802702L, beEdit = 0.13212611962914L;
  Real kappaEdit = 0.007L;  // kW/K/cm

  void Publish(ElPageFieldSink& sink);
};

void InstallMo(SimContext& ctx, const MoFields& f);

}  // namespace tessmar
