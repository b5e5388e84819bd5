// Keeps the game library non-empty before the game's own folders have sources.
namespace qp {
int gameLibraryAnchor = 0;
}
