/** The application's version, put in by the build from the top-level CMakeLists.txt's project(). */
declare const __APP_VERSION__: string;
