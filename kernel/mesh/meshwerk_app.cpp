/*
 * Keeps one application object private here and lends it by reference.
 */
#include "kernel/mesh/meshwerk_app.h"

namespace {

CMeshwerkApp theApp;

} // namespace

CMeshwerkApp& MeshwerkApp()
{
    return theApp;
}
