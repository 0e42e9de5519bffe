// Linked into sanitizer builds only. The tests run programs with an exact,
// often empty environment, so the checking options live in the binary; an
// ASAN_OPTIONS or UBSAN_OPTIONS given by hand still overrides them.

extern "C" const char *__asan_default_options()
{
	return "detect_leaks=1:detect_stack_use_after_return=1:"
	       "check_initialization_order=1:strict_init_order=1:"
	       "strict_string_checks=1";
}

extern "C" const char *__ubsan_default_options()
{
	return "print_stacktrace=1:halt_on_error=1";
}
