// Placeholder translation unit so that the library exists while its classes are written.
namespace zvs_shell
{
int ShellLibraryRevision()
{
    return 1;
}
} // namespace zvs_shell
